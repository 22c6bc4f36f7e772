// The physics layers the battle uses: "Unit" (what a finger can pick on the board) and "Ground"
// (the battlefield's floor and walls). Named on first use, so any entry point that builds a
// battle scene gets them without a separate start-up step.
#pragma once

namespace game {

struct BattleLayers {
  static constexpr int kPreferredUnit = 8;
  static constexpr int kPreferredGround = 9;

  // The layer numbers, naming them first if nobody has yet.
  static int Unit();
  static int Ground();
  static int UnitMask() { return 1 << Unit(); }
};

}  // namespace game
