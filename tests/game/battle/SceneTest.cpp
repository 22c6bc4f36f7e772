// What the battle scenes hold: 15 cells numbered by position, 15 enemy slots, ground and walls
// tagged "Ground" around the field, the units' root, both health-bar managers, named buttons, and
// a portrait camera that frames both formations and reaches the board with its pick ray.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/ads/ButtonAd.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/FieldEnemy.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

class SceneTest : public BattleTest {};

TEST_F(SceneTest, EveryBattleSceneHoldsTheFieldItsControllerNeeds) {
  for (const char* scene : {kLevelBaseScene, kLevelBossScene, kBattleSandboxScene}) {
    SCOPED_TRACE(scene);
    Load(scene);
    BattleControllerBase& c = Controller();
    FieldBase& board = Board();
    ASSERT_EQ(board.placeableBoxes.size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(board.placeableBoxes[static_cast<size_t>(i)]->index, i);
    ASSERT_TRUE(c.fieldEnemy);
    EXPECT_EQ(c.fieldEnemy->boxes.size(), 15u);
    EXPECT_TRUE(c.unitsRoot);
    EXPECT_TRUE(c.PlayerHealthBarManager);
    EXPECT_TRUE(c.EnemyHealthBarManager);
    EXPECT_TRUE(c.fightButton);
    EXPECT_EQ(c.fightButton->gameObject()->name(), "FightButton");
    EXPECT_NE(c.levelBase(), nullptr);
    fc::GameObject* field = fc::GameObject::Find("Battlefield");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->childCount(), 5u);  // the floor and four walls
    for (size_t i = 0; i < field->childCount(); ++i) {
      fc::GameObject* part = field->GetChild(i);
      EXPECT_EQ(part->tag(), "Ground") << part->name();
      EXPECT_NE(part->GetComponent<fc::BoxCollider>(), nullptr) << part->name();
    }
    if (level_) {
      EXPECT_EQ(level_->buyBeastGemButton->gameObject()->name(), "BuyMeleeButton");
      EXPECT_EQ(level_->buyHumanGemButton->gameObject()->name(), "BuyRangerButton");
      EXPECT_EQ(level_->isBossMode, std::string(scene) == kLevelBossScene);
      for (auto* ad : {c.levelBase()->buyMeleeAd.Get(), c.levelBase()->buyRangerAd.Get()}) {
        ASSERT_NE(ad, nullptr);
        EXPECT_NE(ad->gameObject()->GetComponent<ButtonAd>(), nullptr);
      }
    }
  }
}

TEST_F(SceneTest, TheCameraFramesBothSidesInPortraitAndItsRayReachesTheBoard) {
  Load(kLevelBaseScene);
  fc::Camera& cam = Cam();
  EXPECT_NEAR(cam.fieldOfView, 40.f, 1e-4f);
  const float down = glm::degrees(std::asin(-cam.transform().forward().y));
  EXPECT_NEAR(down, 55.f, 2.f);
  EXPECT_LT(cam.transform().position().z, Cell(14).position().z);  // behind the board
  auto inView = [&](fc::Vec3 p, float margin) {
    fc::Vec3 v = cam.WorldToViewportPoint(p);
    return v.z > 0 && v.x > margin && v.x < 1 - margin && v.y > margin && v.y < 1 - margin;
  };
  for (int i = 0; i < 15; ++i) {
    fc::Vec3 p = Cell(i).position();
    EXPECT_TRUE(inView(p + fc::Vec3(0.6f, 0.f, 0.f), 0.f)) << "cell " << i;
    EXPECT_TRUE(inView(p - fc::Vec3(0.6f, 0.f, 0.f), 0.f)) << "cell " << i;
    // A unit standing there is within the pick ray's reach.
    fc::Ray ray = cam.ScreenPointToRay(ScreenOf(p + fc::Vec3(0.f, 0.6f, 0.f)));
    EXPECT_LT(glm::length(p - ray.origin), FieldBase::kRayDistance) << "cell " << i;
    // The bottom of the screen is the buttons' and the banner's: no cell reaches under them.
    EXPECT_GT(cam.WorldToViewportPoint(p - fc::Vec3(0.f, 0.f, 0.6f)).y, 0.17f) << "cell " << i;
  }
  for (int i = 0; i < 15; ++i)
    EXPECT_TRUE(inView(Controller().fieldEnemy->GetSlot(i)->transform().position(), 0.05f))
        << "slot " << i;
}

TEST_F(SceneTest, AUnitOnTheBoardIsPickedThroughTheCameraOnTheUnitLayer) {
  Load(kLevelBaseScene);
  for (int cell : {0, 4, 10, 14}) {
    Unit* u = Put(cell, 10, Race::Melee);  // the largest size
    world_.Frames(1);
    fc::Ray ray = Cam().ScreenPointToRay(ScreenOf(GrabPointOf(u)));
    fc::RaycastHit hit;
    ASSERT_TRUE(fc::Physics::Raycast(ray, FieldBase::kRayDistance, BattleLayers::UnitMask(), &hit))
        << cell;
    EXPECT_EQ(hit.gameObject(), u->gameObject()) << cell;
  }
}

}  // namespace
}  // namespace game::test
