// A unit saved on the player's board: its level counted from 0 (shown as level + 1) and race.
#pragma once

#include <cstdint>

#include "src/player/Race.h"

namespace game {

struct UnitEntity {
  // Built with both values: a saved unit has no default level or race.
  UnitEntity(int32_t level, Race race) : level(level), race(race) {}

  int32_t level;
  Race race;

  friend bool operator==(const UnitEntity&, const UnitEntity&) = default;
};

}  // namespace game
