// Damage numbers in a full fight: hits on one target a moment apart share one number, later
// ones stand beside it, boss hits stand out, and the numbers on screen stay within the bound
// however many units fight.
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/render/TextMesh.h"
#include "src/battle/hud/DamageNumbers.h"
#include "src/battle/hud/FloatGem.h"
#include "src/battle/hud/HudLayout.h"
#include "src/battle/shop/GameBattleServices.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

// The game's services, counting the hits they are asked to show.
class CountingServices : public GameBattleServices {
 public:
  int hits = 0;
  void ShowHitNumber(Unit* target, Unit* from, fc::Vec3 position, int64_t value) override {
    ++hits;
    GameBattleServices::ShowHitNumber(target, from, position, value);
  }
};

class DamageNumbersTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    if (!fc::Prefab::Find(FloatGem::kPrefabName))
      fc::Prefab::Register({FloatGem::kPrefabName, [](fc::GameObject* parent) {
                              auto* g = fc::GameObject::Create(FloatGem::kPrefabName, parent);
                              g->AddComponent<FloatGem>()->textMesh =
                                  g->AddComponent<fc::TextMesh>();
                              return g;
                            }});
  }
  // Fifteen against fifteen, in a level scene with the game's services and a main controller.
  void FullFight() {
    std::vector<std::pair<std::string, std::string>> enemies;
    for (int c = 0; c < 15; ++c) enemies.push_back({LevelDOB::CellName(c), c % 2 ? "R4" : "M4"});
    UseLevels({enemies});
    AddMainController();
    Context().UseBattleServices(&counting_);
    Load(kLevelBaseScene);
    for (int cell = 0; cell < 15; ++cell) Put(cell, 3, cell % 2 ? Race::Ranger : Race::Melee);
    world_.Frames(1);
  }
  CountingServices counting_;
  DamageNumbers& Numbers() { return *Controller().unitsRoot->GetComponent<DamageNumbers>(); }
  std::vector<FloatGem*> ActiveFloats() {
    std::vector<FloatGem*> out;
    for (fc::Scene* s : world_.engine().scenes().loadedScenes())
      for (const auto& root : s->roots())
        for (FloatGem* f : root->GetComponentsInChildren<FloatGem>()) out.push_back(f);
    return out;
  }
};

TEST_F(DamageNumbersTest, AFifteenAgainstFifteenFightStaysWithinTheBound) {
  FullFight();
  ASSERT_EQ(UnitsOf(Team::Enemy).size(), 15u);
  Level().Fight();
  size_t most = 0;
  for (int frame = 0; frame < 40 * 60 && Controller().outcome() == BattleOutcome::None; ++frame) {
    world_.Frames(1);
    most = std::max(most, Numbers().liveCount());
    ASSERT_LE(Numbers().liveCount(), DamageNumbers::kMaxNumbers) << "frame " << frame;
    ASSERT_LE(ActiveFloats().size(), DamageNumbers::kMaxNumbers) << "frame " << frame;
    // The camera keeps the numbers in sight as they rise.
    std::vector<fc::Vec3> points;
    Numbers().AddLivePoints(points);
    const fc::Rect free = HudLayout::FreeViewport();
    for (const fc::Vec3& p : points) {
      const fc::Vec3 v = Cam().WorldToViewportPoint(p);
      ASSERT_TRUE(v.y >= free.y - 0.01f && v.y <= free.yMax() + 0.01f)
          << "frame " << frame << " number at viewport y " << v.y;
    }
  }
  EXPECT_NE(Controller().outcome(), BattleOutcome::None);
  EXPECT_GT(most, 4u);  // the fight did show numbers
  // Fewer numbers than hits: hits on one target a moment apart shared theirs.
  EXPECT_LT(Numbers().started(), counting_.hits);
}

TEST_F(DamageNumbersTest, HitsOnOneTargetMergeLaterOnesStaggerAndBossHitsStandOut) {
  FullFight();
  std::vector<Unit*> enemies = UnitsOf(Team::Enemy), players = UnitsOf(Team::Player);
  Unit* a = enemies[0];
  Unit* b = enemies[1];
  Unit* hitter = players[0];
  DamageNumbers& n = Numbers();

  n.Show(a, hitter, 100);
  world_.Seconds(0.2);
  n.Show(a, hitter, 50);  // within the window: one number with the sum
  EXPECT_EQ(n.liveCount(), 1u);
  EXPECT_EQ(n.TotalOn(a), 150);
  EXPECT_EQ(n.started(), 1);
  n.Show(b, hitter, 7);  // another target: its own number
  EXPECT_EQ(n.liveCount(), 2u);
  EXPECT_EQ(n.TotalOn(a), 150);

  world_.Seconds(DamageNumbers::kMergeWindow + 0.05);
  n.Show(a, hitter, 20);  // past the window: a new number beside the first
  EXPECT_EQ(n.TotalOn(a), 20);
  EXPECT_EQ(n.started(), 3);
  std::vector<float> xs;
  for (FloatGem* f : ActiveFloats())
    if (f->textMesh && (f->textMesh->text == "150" || f->textMesh->text == "20"))
      xs.push_back(f->transform().position().x);
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_NEAR(std::abs(xs[0] - xs[1]), DamageNumbers::kStagger, 1e-3f);

  // Hits by and on a boss are larger, and coloured apart from the others.
  Unit* boss = enemies[2];
  boss->isBoss = true;
  struct Case {
    Unit* target;
    Unit* from;
    bool large;
  } cases[] = {{a, hitter, false}, {hitter, a, false}, {boss, hitter, true}, {hitter, boss, true}};
  for (const Case& c : cases)
    EXPECT_EQ(DamageNumbers::SizeOf(*c.target, *c.from) > DamageNumbers::kSize, c.large);
  EXPECT_NE(DamageNumbers::ColorOf(*boss, *hitter), DamageNumbers::ColorOf(*a, *hitter));
  EXPECT_NE(DamageNumbers::ColorOf(*hitter, *boss), DamageNumbers::ColorOf(*hitter, *a));

  // More targets than the bound at once: the oldest numbers give way.
  for (Unit* u : UnitsOf(Team::Enemy)) n.Show(u, hitter, 1);
  for (Unit* u : UnitsOf(Team::Player)) n.Show(u, a, 1);
  EXPECT_EQ(n.liveCount(), DamageNumbers::kMaxNumbers);
  EXPECT_EQ(n.TotalOn(players.back()), 1);
}

}  // namespace
}  // namespace game::test
