// The physics layers the battle uses: "Unit" (what a finger can pick on the board) and "Ground"
// (the battlefield's floor and walls) and "Projectile" (shots in flight). Named on first use, so
// any entry point that builds a battle scene gets them without a separate start-up step.
#pragma once

namespace game {

struct BattleLayers {
  static constexpr int kPreferredUnit = 8;
  static constexpr int kPreferredGround = 9;
  static constexpr int kPreferredProjectile = 10;

  // The layer numbers, naming them first if nobody has yet.
  static int Unit();
  static int Ground();
  static int Projectile();
  static int UnitMask() { return 1 << Unit(); }
  // Keeps apart, in the running engine's physics, the layers whose contacts nobody acts on:
  // units hear only shots, and shots only the ground, so unit against unit, unit against
  // ground and shot against shot never report.
  static void IgnoreQuietContacts();
};

}  // namespace game
