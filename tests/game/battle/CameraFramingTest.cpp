// The level camera over the shipped campaign: for every level's formation and every boss fight,
// with a full board of the largest units, every living unit and its health bar projects inside
// the part of the screen the HUD leaves free, before the fight and all through it, on portrait
// screens of three shapes.
#include <string>
#include <vector>

#include "src/battle/BattleCamera.h"
#include "src/battle/hud/HudLayout.h"
#include "src/combat/FieldEnemy.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

struct ScreenShape {
  const char* name;
  int width, height;
};
constexpr ScreenShape kShapes[] = {
    {"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"3:4", 1440, 1920}};

class CameraFramingTest : public BattleTest {
 protected:
  // The largest units on every cell, both races.
  void FillBoard() {
    for (int cell = 0; cell < 15; ++cell)
      if (!UnitAt(cell)) Put(cell, 10, cell % 2 ? Race::Ranger : Race::Melee);
    world_.Frames(1);
  }

  // Counts the points of living units (feet and bar corners) outside the free area.
  int Outside(const std::string& what) {
    const fc::Rect free = HudLayout::FreeViewport();
    const fc::Camera& cam = Cam();
    int outside = 0;
    for (Unit* u : Controller().GatherUnits()) {
      if (u->isDead()) continue;
      std::vector<fc::Vec3> points{u->transform().position()};
      if (HealthBar* bar = u->healthbar()) {
        const fc::Vec3 at = u->transform().position() + bar->offset();
        const fc::Vec3 up = cam.transform().up();
        for (float sx : {-0.5f, 0.5f})
          for (float sy : {-0.5f, 0.5f})
            points.push_back(at + fc::Vec3(sx * CameraFraming::kBarSize.x, 0.f, 0.f) +
                             up * (sy * CameraFraming::kBarSize.y));
      } else {
        ADD_FAILURE() << what << ": a living unit without a health bar";
      }
      for (const fc::Vec3& p : points) {
        const fc::Vec3 v = cam.WorldToViewportPoint(p);
        const float slack = 2e-3f;
        if (v.z > 0.f && v.x >= free.x - slack && v.x <= free.xMax() + slack &&
            v.y >= free.y - slack && v.y <= free.yMax() + slack)
          continue;
        if (++outside <= 3)
          ADD_FAILURE() << what << ": " << u->gameObject()->name() << " at viewport (" << v.x
                        << ", " << v.y << ") outside the free area (" << free.x << ", " << free.y
                        << ") – (" << free.xMax() << ", " << free.yMax() << ")";
      }
    }
    return outside;
  }

  // Loads the level's scene with a full board and checks the framing before the fight on every
  // screen shape, then all through the first seconds of the fight on the first.
  void CheckLevel(int levelNumber, const char* scene) {
    const std::string what = std::string(scene) + " level " + std::to_string(levelNumber);
    User().SetCurrentLevel(levelNumber - 1);
    for (const ScreenShape& shape : kShapes) {
      fc::Screen::SetSize(shape.width, shape.height);
      Load(scene);
      FillBoard();
      ASSERT_GT(UnitsOf(Team::Enemy).size(), 0u) << what;
      EXPECT_EQ(Outside(what + " " + shape.name + " before the fight"), 0);
    }
    Level().Fight();
    ASSERT_TRUE(Level().IsPlaying()) << what;
    for (int frame = 0; frame < 6 * 60 && Controller().outcome() == BattleOutcome::None; ++frame) {
      world_.Frames(1);
      if (frame % 4 == 0 &&
          Outside(what + " " + kShapes[2].name + " fight frame " + std::to_string(frame)) > 0)
        return;
    }
  }
};

TEST_F(CameraFramingTest, EveryShippedLevelFramesBothArmiesAndTheirBars) {
  const int levels = LevelManager::Instance().NumberLevel();
  ASSERT_GE(levels, 60);
  for (int n = 1; n <= levels; ++n) {
    CheckLevel(n, kLevelBaseScene);
    if (HasFailure()) return;
  }
}

TEST_F(CameraFramingTest, EveryBossFightFramesTheBossesAndTheirBars) {
  bool one = false, two = false;
  for (int32_t n : BossRsd::Instance().BossLevels()) {
    const size_t bosses = BossRsd::Instance().GetBossData(n).size();
    one = one || bosses == 1;
    two = two || bosses == 2;
    CheckLevel(n, kLevelBossScene);
    if (HasFailure()) return;
  }
  EXPECT_TRUE(one && two) << "the campaign has fights with one boss and with two";
}

}  // namespace
}  // namespace game::test
