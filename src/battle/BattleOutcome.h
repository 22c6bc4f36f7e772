// How a level's fight ended, as the battle controllers report it.
#pragma once

namespace game {

enum class BattleOutcome { None, Victory, Defeat };

inline const char* BattleOutcomeName(BattleOutcome o) {
  return o == BattleOutcome::Victory ? "victory" : o == BattleOutcome::Defeat ? "defeat" : "none";
}

}  // namespace game
