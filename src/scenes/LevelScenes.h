// The battle scenes: "LevelBase" (every normal level), "LevelBoss" (the boss fights) and the
// battle sandbox (armies laid out by hand with markers). Each builder makes what a scene editor
// would hold: camera, ground and walls, the 15 board cells, the 15 enemy slots, the units'
// root, the two health-bar managers, the buttons and the controller, wired together.
#pragma once

#include "engine/math/Math.h"

namespace fc {
class Scene;
}

namespace game {

inline constexpr const char* kLevelBaseScene = "LevelBase";
inline constexpr const char* kLevelBossScene = "LevelBoss";
inline constexpr const char* kBattleSandboxScene = "BattleSandbox";

// The board's layout: 3 rows of 5 cells; row 0 is the front row, nearest the enemy.
struct BoardLayout {
  static constexpr int kRows = 3;
  static constexpr int kColumns = 5;
  static constexpr float kSpacing = 1.2f;
  static constexpr float kFrontZ = -2.f;
  static constexpr float kEnemyCentreZ = 3.6f;
  static constexpr float kEnemySpacing = 1.4f;
  // The centre of cell `index` (= row × 5 + column).
  static fc::Vec3 CellPosition(int index);
};

void BuildLevelBaseScene(fc::Scene& scene);
void BuildLevelBossScene(fc::Scene& scene);
void BuildBattleSandboxScene(fc::Scene& scene);

}  // namespace game
