// The side a unit fights on, stored as its integer; a unit object is tagged with the team's name.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class Team : int32_t { Player = 0, Enemy = 1 };

// "Player" or "Enemy": the tag of a unit object of that team.
inline const char* TeamName(Team team) { return team == Team::Enemy ? "Enemy" : "Player"; }

}  // namespace game
