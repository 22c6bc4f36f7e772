// Where enemies and bosses stand and what surrounds the field: the enemy slots, the boss
// templates, the test markers and the environment cycling by section.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "src/combat/BossManager.h"
#include "src/combat/BossTemplates.h"
#include "src/combat/CombatVisual.h"
#include "src/combat/EnvironmentManager.h"
#include "src/combat/Environments.h"
#include "src/combat/FieldEnemy.h"
#include "src/combat/PlaceHolders.h"
#include "src/combat/Unit.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Builds the enemy field, the boss templates, the markers and the surroundings in a live test
// scene and reads back their names, positions and links. The fixture opens a scene before each
// test, and EnvironmentTest adds a manager already filled with maps. A test creates a component on
// a fresh object, gives it its data, then queries it. Lookups outside their range must answer
// null, except map sections, which wrap around. Where a model gets replaced, the tests step a
// frame before counting what is left.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene(); }
  fc::test::TestWorld world;
};

TEST_F(PlacementTest, EnemySlotsFollowTheLevelTableOrder) {
  auto* field = fc::GameObject::Create("FieldEnemy")->AddComponent<FieldEnemy>();
  // Read before BuildSlots runs, so the room for 15 slots has to exist as soon as the component is
  // added.
  EXPECT_GE(field->boxes.capacity(), 15u);
  field->BuildSlots(2.f, 3.f);
  ASSERT_EQ(field->boxes.size(), 15u);
  const char* names[] = {"R1_1", "R1_2", "R1_3", "R1_4", "R1_5", "R2_1", "R2_2", "R2_3",
                         "R2_4", "R2_5", "R3_1", "R3_2", "R3_3", "R3_4", "R3_5"};
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    fc::GameObject* slot = field->GetSlot(i);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->name(), names[i]);
    fc::Vec3 p = slot->transform().localPosition();
    // The grid is centred on the field's origin. Slot 0 stands at x = (0 - 2) * 2 = -4, z = (0 -
    // 1) * 3 = -3, and slot 7 (column 2, row 1) at the origin itself.
    EXPECT_FLOAT_EQ(p.x, (i % 5 - 2) * 2.f);
    EXPECT_FLOAT_EQ(p.z, (i / 5 - 1) * 3.f);  // row 1 is the front, nearest the player
  }
  // Boss positions count the slots from 1.
  struct Case {
    int position;
    int slot;  // -1: none
  } cases[] = {{1, 0}, {3, 2}, {15, 14}, {0, -1}, {16, -1}, {-4, -1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.position);
    // Position 15 gives slot 14, while 0, 16 and -4 give null instead of being clamped to the
    // nearest slot.
    EXPECT_EQ(field->GetBossSlot(c.position), c.slot < 0 ? nullptr : field->GetSlot(c.slot));
  }
  EXPECT_EQ(field->GetSlot(15), nullptr);
  EXPECT_EQ(field->GetSlot(-1), nullptr);
}

TEST_F(PlacementTest, BossTemplatesByNumber) {
  auto* manager = fc::GameObject::Create("BossManager")->AddComponent<BossManager>();
  EXPECT_EQ(BossManager::Instance(), manager);
  manager->bossTemplates = MakeBossTemplates();
  const char* names[] = {"Ceberus", "Green Dragon", "Raptor1", "Raptor2", "Red Dragon"};
  ASSERT_EQ(manager->bossTemplates.size(), 5u);
  for (int id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    UnitTemplatePtr t = manager->GetBoss(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->unitName, names[id - 1]);
    EXPECT_STREQ(BossManager::BossName(id), names[id - 1]);
    ASSERT_NE(t->stat, nullptr);
    Unit* boss = t->Instantiate(nullptr, {0, 0, 5});
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->unitName, names[id - 1]);
    // Both hold the same stat object, so a change made through the boss would reach its template.
    // Give a boss its own copy before altering its numbers.
    EXPECT_EQ(boss->stat, t->stat);
    EXPECT_EQ(boss->gameObject()->transform().position(), fc::Vec3(0, 0, 5));
    // Two to three times a unit's size.
    auto* look = boss->gameObject()->GetComponent<CombatVisual>();
    ASSERT_NE(look, nullptr);
    EXPECT_GE(look->size, 2.f);
    EXPECT_LE(look->size, 3.f);
    // Comparing the two booleans checks both directions: a Ranger must have a projectile, and a
    // boss of another race must not.
    EXPECT_EQ(boss->race == Race::Ranger, static_cast<bool>(boss->projectile));
  }
  EXPECT_EQ(manager->GetBoss(5), manager->bossTemplates[4]);
  for (int id : {0, 6, -1}) EXPECT_EQ(manager->GetBoss(id), nullptr) << id;
  // An unknown number gives an empty string, not a null pointer, which EXPECT_STREQ would reject.
  EXPECT_STREQ(BossManager::BossName(6), "");

  // The custom death and attack effect show up on the templates that use them.
  Unit* ceberus = manager->GetBoss(1)->Instantiate(nullptr);
  EXPECT_TRUE(ceberus->customDie);
  EXPECT_TRUE(ceberus->hasAttackFx);
  EXPECT_TRUE(static_cast<bool>(ceberus->attackFx));
  EXPECT_FALSE(ceberus->hasCustomAI);

  manager->gameObject()->SetActive(false);
  // No frame runs before the next check, so the instance must be cleared by these two calls
  // themselves, not by a later cleanup.
  fc::GameObject::DestroyImmediate(manager->gameObject());
  EXPECT_EQ(BossManager::Instance(), nullptr);
}

TEST_F(PlacementTest, MarkersNameTheirObjects) {
  auto* boss = fc::GameObject::Create("marker")->AddComponent<BossPlaceHolder>();
  // Adding the component already renames the object from its default values; Set renames it again.
  EXPECT_EQ(boss->gameObject()->name(), "Boss-1");
  EXPECT_EQ(boss->health, 1000000);
  EXPECT_EQ(boss->dmg, 100);
  boss->Set(4, 500, 20);
  EXPECT_EQ(boss->gameObject()->name(), "Boss-4");
  auto* enemy = fc::GameObject::Create("marker")->AddComponent<EnemyPlaceHolder>();
  enemy->Set(UnitEntity(3, Race::Melee));
  EXPECT_EQ(enemy->gameObject()->name(), "Melee-3");
  auto* player = fc::GameObject::Create("marker")->AddComponent<PlayerPlaceHolder>();
  EXPECT_EQ(player->gameObject()->name(), "Ranger-0");
  player->Set(UnitEntity(10, Race::Ranger));
  EXPECT_EQ(player->gameObject()->name(), "Ranger-10");
}

class EnvironmentTest : public PlacementTest {
 protected:
  void SetUp() override {
    // Has to come first: the manager is created in the scene that this opens.
    PlacementTest::SetUp();
    manager = fc::GameObject::Create("Environment")->AddComponent<EnvironmentManager>();
    manager->mapReference = MakeEnvironments();
  }
  std::string Shown() {
    fc::GameObject* m = manager->currentModel();
    // A missing model becomes an empty name, so a comparison fails cleanly instead of
    // dereferencing null.
    return m ? m->name() : "";
  }
  EnvironmentManager* manager = nullptr;
};

TEST_F(EnvironmentTest, CyclesBySection) {
  EXPECT_EQ(EnvironmentManager::Instance(), manager);
  ASSERT_EQ(manager->mapReference.size(), 3u);
  EXPECT_EQ(manager->currentMap(), -1);
  struct Case {
    int currentLevel;
    int section;
    const char* shown;
  } cases[] = {{0, 0, "Env_Meadow"},  {9, 0, "Env_Meadow"},     {10, 1, "Env_Desert"},
               {19, 1, "Env_Desert"}, {20, 2, "Env_Snowfield"}, {30, 3, "Env_Meadow"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.currentLevel);
    // The section is level / 10 in whole numbers and the map is the section modulo 3. Level 30
    // gives section 3 and map 0, the meadow again, yet currentMap() reports 3, not 0.
    manager->CheckEnvironment(c.currentLevel, 10);
    world.Frames(1);  // the old model goes at the end of the frame
    EXPECT_EQ(manager->currentMap(), c.section);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(manager->gameObject()->childCount(), 1u);
  }
  // The progress strip of section 2 shows the icons of maps 2 and 0.
  EXPECT_EQ(manager->GetMapData(2)->icon, "Maps/Snowfield/icon");
  EXPECT_EQ(manager->GetMapData(3)->icon, "Maps/Meadow/icon");
  // Negative sections wrap too: -1 is the last map, where a plain C++ remainder would give index
  // -1.
  EXPECT_EQ(manager->GetMapData(-1)->name, "Snowfield");
  EXPECT_EQ(manager->GetMapData(4)->battleFrameIdle, "Maps/Desert/frame_idle");
  EXPECT_EQ(manager->GetMapData(4)->battleFrameSelected, "Maps/Desert/frame_selected");
}

TEST_F(EnvironmentTest, RestartingALevelDoesNotRebuild) {
  manager->CheckEnvironment(9, 10);
  world.Frames(1);
  fc::GameObject* first = manager->currentModel();
  ASSERT_NE(first, nullptr);
  // The Ref turns false once its object is destroyed, so it can be tested later when the raw
  // pointer could not.
  fc::Ref<fc::GameObject> ref(first);
  manager->CheckEnvironment(9, 10);
  // Levels 9 and 5 both fall in section 0, so the model must stay the same object.
  manager->CheckEnvironment(5, 10);
  world.Frames(1);
  EXPECT_TRUE(ref);
  EXPECT_EQ(manager->currentModel(), first);
  // Level 11 (index 10) is the first of the next section.
  manager->CheckEnvironment(10, 10);
  EXPECT_EQ(manager->currentModel()->name(), "Env_Desert");  // the old one is gone at once
  world.Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(EnvironmentTest, OneMapServesEverySectionAndBadSettingsAreSafe) {
  // With one map left, sections 0, 1 and 4 all wrap to index 0.
  manager->mapReference.resize(1);
  for (int level : {0, 15, 47}) {
    manager->CheckEnvironment(level, 10);
    world.Frames(1);
    EXPECT_EQ(Shown(), "Env_Meadow");
    EXPECT_EQ(manager->GetMapData(level / 10)->name, "Meadow");
  }
  EXPECT_EQ(EnvironmentManager::SectionOf(7, 0), 7);  // a section length below 1 counts as 1
  EXPECT_TRUE(world.log().Contains("levelsPerSection 0 counts as 1"));
  manager->mapReference.clear();
  EXPECT_EQ(manager->GetMapData(0), nullptr);
  // The meadow from the loop is still standing here; with no maps left it must be removed, not
  // kept.
  manager->UpdateEnvironment(1);
  world.Frames(1);
  EXPECT_EQ(manager->currentModel(), nullptr);
  EXPECT_TRUE(world.log().Contains("no map to show"));
}

TEST_F(EnvironmentTest, EnvironmentsHaveTheirOwnLookAndProps) {
  std::set<std::string> themes;
  for (int i = 0; i < 3; ++i) {
    // Takes the section directly, without the level division of CheckEnvironment.
    manager->UpdateEnvironment(i);
    world.Frames(1);
    fc::GameObject* m = manager->currentModel();
    ASSERT_NE(m, nullptr);
    auto* look = m->GetComponent<EnvironmentLook>();
    ASSERT_NE(look, nullptr);
    themes.insert(look->theme);
    EXPECT_GE(m->childCount(), 10u);
    for (size_t c = 0; c < m->childCount(); ++c) {
      fc::Vec3 p = m->GetChild(c)->transform().localPosition();
      // Either condition is enough: a prop at x = 0, z = 12 passes, one at x = 5, z = 10 fails.
      EXPECT_TRUE(std::abs(p.x) >= 6.f || p.z >= 11.f) << "props stay off the field";
    }
  }
  // The set drops duplicates, so two maps sharing a theme would leave fewer than three entries and
  // fail.
  EXPECT_EQ(themes, (std::set<std::string>{"meadow", "desert", "snowfield"}));
}

}  // namespace
}  // namespace game
