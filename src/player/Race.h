// The race of a unit, stored as its integer. In field names "human" stands for Ranger and
// "beast" for Melee.
#pragma once

#include <cstdint>

namespace game {

enum class Race : int32_t { Ranger = 0, Melee = 1 };

}  // namespace game
