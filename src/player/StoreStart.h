// What the app knows of the player's store before the records are read from it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct StoreStart {
  // The database could not be opened and was replaced by a new one...
  bool replaced = false;
  // ...and these keys could be read from the damaged file into the new one.
  std::vector<std::string> salvaged;
  // Set when the records live in memory only because no database could be opened: why.
  std::string unsaved;
  // The number of levels, asked when the records are loaded: a stored CurrentLevel above it is
  // out of range (CurrentLevel equal to it is the finished campaign). Unset or no levels: no
  // upper bound.
  std::function<int32_t()> levelCount;
};

}  // namespace game
