// Unit combat without trees: damage and its split, cooldowns, wind-ups, deaths, victory, the
// nearest enemy and the health bar.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/game/combat/CombatFixture.h"

namespace game::test {
namespace {

class UnitCombatTest : public CombatFixture {};

TEST(UnitHitDamage, EveryHitDealsTheDamageDividedByTheHitCount) {
  // Integer division truncating toward zero, the same share for every hit; the remainder of an
  // attack is not dealt. A hit count below 1 counts as 1.
  struct Case {
    int32_t damage, hitCount, perHit;
  } cases[] = {
      {100, 3, 33}, {55, 3, 18}, {100, 1, 100}, {7, 2, 3},      {5, 10, 0},
      {0, 4, 0},    {-7, 2, -3}, {100, 0, 100}, {100, -2, 100}, {2000000000, 7, 285714285}};
  fc::test::TestWorld world;
  world.OpenScene();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.damage << " over " << c.hitCount);
    Unit* u = fc::GameObject::Create("Attacker")->AddComponent<Unit>();
    u->stat = MakeStat(10, c.damage, 1.f, c.hitCount);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(u->HitDamage(), c.perHit);
  }
}

TEST_F(UnitCombatTest, DamageCooldownAndOverkill) {
  // 100 damage in 3 hits at 0.5 attacks a second: hits of 33 each, one every 1/1.5 s.
  Unit* a = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(500, 100, 0.5f, 3));
  Unit* b = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 1}, MakeStat(70, 10));
  StartFight(false);
  Settle();
  EXPECT_EQ(b->currentHealth(), 70);

  a->Attack(b);
  EXPECT_NEAR(a->attackCooldown(), 1.f / 1.5f, 1e-5);
  EXPECT_TRUE(a->hasPendingHit());
  world.Frames(11);  // within the 0.2 s wind-up
  EXPECT_EQ(b->currentHealth(), 70);
  world.Frames(2);
  EXPECT_FALSE(a->hasPendingHit());
  EXPECT_EQ(b->currentHealth(), 37);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].from, a);

  a->Attack(b);  // still cooling down: refused
  world.Frames(13);
  EXPECT_EQ(b->currentHealth(), 37);
  world.Frames(16);  // 0.7 s after the first attack
  EXPECT_LE(a->attackCooldown(), 0.f);
  a->Attack(b);
  world.Frames(13);
  EXPECT_EQ(b->currentHealth(), 4);

  // The next 33 takes it to 0, not below, and it dies once, even when hit again.
  world.Seconds(0.7);
  a->Attack(b);
  world.Frames(13);
  EXPECT_EQ(b->currentHealth(), 0);
  EXPECT_FALSE(b->IsAlive());
  b->TakeDamage(a);
  EXPECT_EQ(deaths, std::vector<std::string>{b->gameObject()->name()});
  EXPECT_EQ(hits.size(), 3u);
  EXPECT_EQ(enemies->size(), 0u);
}

TEST_F(UnitCombatTest, CooldownRunsOnScaledTime) {
  Unit* a = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(500, 10, 1.f));
  Unit* b = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 1}, MakeStat(500, 10));
  StartFight(false);
  Settle();
  fc::Time::SetTimeScale(2.f);
  a->Attack(b);
  world.Frames(30);  // 0.5 s real, 1 s of game time
  EXPECT_LE(a->attackCooldown(), 0.f);
  EXPECT_EQ(b->currentHealth(), 490);
  fc::Time::SetTimeScale(1.f);
}

TEST_F(UnitCombatTest, DeathsDuringTheWindUpDealNothing) {
  Unit* attacker = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(10, 50));
  Unit* target = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 1}, MakeStat(100, 200));
  Unit* other = MakeUnit(Race::Melee, Team::Player, {1, 0, 0}, MakeStat(100, 500));
  StartFight(false);
  Settle();

  // The attacker is killed during its wind-up: no damage lands.
  attacker->Attack(target);
  world.Frames(2);
  target->TakeDamage(nullptr);  // an attacker that is gone is ignored
  attacker->TakeDamage(target);
  EXPECT_FALSE(attacker->IsAlive());
  EXPECT_FALSE(attacker->hasPendingHit());
  world.Frames(20);
  EXPECT_EQ(target->currentHealth(), 100);

  // The target is killed by another unit during a wind-up: no hit, no hit report, one death.
  Unit* late = MakeUnit(Race::Melee, Team::Player, {-1, 0, 0}, MakeStat(100, 30));
  StartFight(false);
  Settle();
  hits.clear();
  deaths.clear();
  late->Attack(target);
  other->TakeDamage(nullptr);
  target->TakeDamage(other);
  ASSERT_FALSE(target->IsAlive());
  world.Frames(20);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].from, other);
  EXPECT_EQ(deaths, std::vector<std::string>{target->gameObject()->name()});
}

TEST_F(UnitCombatTest, RefusedAttacksLogAndStillAnimate) {
  Unit* a = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(100, 500));
  Unit* b = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 1}, MakeStat(100, 500));
  StartFight(false);
  Settle();
  b->TakeDamage(a);  // dead
  a->SetMoving();
  a->Attack(b);
  EXPECT_TRUE(world.log().Contains("Enemy " + b->gameObject()->name() + " already died"));
  EXPECT_FALSE(a->IsMoving());  // SetAttack ran
  EXPECT_LE(a->attackCooldown(), 0.f);
  EXPECT_FALSE(a->hasPendingHit());

  a->TakeDamage(b);
  b->Attack(a);  // b is dead, so the warning names b
  EXPECT_TRUE(world.log().Contains("Unit " + b->gameObject()->name() + " already died"));
  a->Attack(nullptr);  // a missing target: nothing, silently
}

TEST_F(UnitCombatTest, AreaAttacks) {
  Unit* melee = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(100, 40));
  Unit* ranger = MakeUnit(Race::Ranger, Team::Player, {2, 0, 0}, MakeStat(100, 40));
  Unit* e1 = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 3}, MakeStat(100, 1));
  Unit* e2 = MakeUnit(Race::Melee, Team::Enemy, {2, 0, 3}, MakeStat(30, 1));
  Unit* e3 = MakeUnit(Race::Melee, Team::Enemy, {4, 0, 3}, MakeStat(100, 1));
  StartFight(false);
  Settle();
  e3->TakeDamage(e1);  // not dead; just so the list holds a hurt unit
  UnitList all = melee->GetEnemies();
  ASSERT_EQ(all.size(), 3u);
  e2->TakeDamage(melee, 30);  // e2 dies before the blow lands
  melee->Attack(all);
  world.Frames(15);
  EXPECT_EQ(e1->currentHealth(), 60);
  EXPECT_EQ(e2->currentHealth(), 0);
  EXPECT_EQ(e3->currentHealth(), 59);

  // A Ranger's area attack animates and cools down but deals nothing.
  ranger->Attack(ranger->GetEnemies());
  EXPECT_GT(ranger->attackCooldown(), 0.f);
  world.Frames(20);
  EXPECT_EQ(e1->currentHealth(), 60);
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 0u);
}

TEST_F(UnitCombatTest, NearestEnemy) {
  Unit* me = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  EXPECT_EQ(me->FindNearestEnemy(), nullptr);  // no list yet
  EXPECT_TRUE(me->GetEnemies().empty());
  Unit* far = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 6}, MakeStat(100, 10));
  Unit* tieA = MakeUnit(Race::Melee, Team::Enemy, {3, 0, 0}, MakeStat(100, 10));
  Unit* tieB = MakeUnit(Race::Melee, Team::Enemy, {-3, 0, 0}, MakeStat(100, 10));
  StartFight(false);
  Settle();
  // Equal distances: the first in the list wins, in either order of the list.
  EXPECT_EQ(me->FindNearestEnemy(), tieA);
  std::swap((*enemies)[1], (*enemies)[2]);
  EXPECT_EQ(me->FindNearestEnemy(), tieB);
  // The dead are skipped (even while still in the list), and none is left once all are dead.
  tieB->TakeDamage(me, 100);
  EXPECT_EQ(me->FindNearestEnemy(), tieA);
  UnitList held = *enemies;
  tieA->TakeDamage(me, 100);
  far->TakeDamage(me, 100);
  *enemies = held;
  EXPECT_EQ(me->FindNearestEnemy(), nullptr);
  // GetEnemies is a copy: later changes of the team list do not reach it.
  UnitList copy = me->GetEnemies();
  enemies->clear();
  EXPECT_EQ(copy.size(), 2u);
}

TEST_F(UnitCombatTest, NearestEnemyFollowsEveryChangeWithinAFrame) {
  // Two searchers share what they know of the list; between searches in one frame, each change
  // below must show in the next answer.
  Unit* me = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  Unit* mate = MakeUnit(Race::Ranger, Team::Player, {20, 0, 0}, MakeStat(100, 10));
  Unit* near = MakeUnit(Race::Melee, Team::Enemy, {2, 0, 0}, MakeStat(100, 10));
  Unit* far = MakeUnit(Race::Melee, Team::Enemy, {18, 0, 0}, MakeStat(100, 10));
  // Not in the list to begin with.
  Unit* extra = MakeUnit(Race::Melee, Team::Enemy, {1, 0, 0}, MakeStat(100, 10));
  enemies->EraseIf([extra](const fc::Ref<Unit>& r) { return r.Get() == extra; });
  StartFight(false);
  Settle();
  EXPECT_EQ(me->FindNearestEnemy(), near);
  EXPECT_EQ(mate->FindNearestEnemy(), far);

  fc::GameObject* carrier = fc::GameObject::Create("Carrier");
  struct Step {
    const char* what;
    std::function<void()> change;
    Unit* forMe;
    Unit* forMate;
  };
  const Step steps[] = {
      {"a unit joins the list", [&] { enemies->emplace_back(extra); }, extra, far},
      {"a place in the list is written", [&] { (*enemies)[2] = near; }, near, far},
      {"the list is given other units",
       [&] {
         *enemies = UnitList{extra, far};
       },
       extra, far},
      {"a unit leaves the list",
       [&] { enemies->EraseIf([extra](const fc::Ref<Unit>& r) { return r.Get() == extra; }); }, far,
       far},
      {"the list is given its units back",
       [&] {
         *enemies = UnitList{near, far};
       },
       near, far},
      {"the near one walks past the far one",
       [&] {
         near->transform().SetPosition({21, 0, 0});
       },
       far, near},
      {"the searcher walks",
       [&] {
         me->transform().SetPosition({22, 0, 0});
       },
       near, near},
      {"a turn alone changes nothing",
       [&] {
         near->transform().SetEulerAngles({0, 90, 0});
       },
       near, near},
      {"carried by a new parent", [&] { near->gameObject()->SetParent(carrier, true); }, near,
       near},
      {"the carrier moves",
       [&] {
         carrier->transform().SetPosition({-40, 0, 0});
       },
       far, far},
      {"the far one loses its health", [&] { far->TakeDamage(me, 100); }, near, near},
      {"the near one is gone at once",
       [&] { fc::GameObject::DestroyImmediate(near->gameObject()); }, nullptr, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(me->FindNearestEnemy(), s.forMe);
    EXPECT_EQ(mate->FindNearestEnemy(), s.forMate);
  }
}

TEST_F(UnitCombatTest, HealthBarPlacementAndReturn) {
  UnitBlueprint bp;
  bp.radius = 0.5f;
  bp.height = 2.f;  // half-extents (0.5, 1, 0.5)
  struct Case {
    Race race;
    Team team;
    float z;
  } cases[] = {{Race::Melee, Team::Enemy, 1.f},
               {Race::Ranger, Team::Enemy, 1.f},
               {Race::Melee, Team::Player, 0.5f},
               {Race::Ranger, Team::Player, 0.f}};
  std::vector<Unit*> units;
  for (auto& c : cases) {
    Unit* u = MakeUnit(c.race, c.team, {static_cast<float>(units.size()) * 2, 0, 0},
                       MakeStat(80, 10), bp);
    HealthBar* bar = u->healthbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->manager(), c.team == Team::Enemy ? enemyBars : playerBars);
    EXPECT_NEAR(bar->offset().x, 0.f, 1e-5);
    EXPECT_NEAR(bar->offset().y, 2.f, 1e-4);
    EXPECT_NEAR(bar->offset().z, c.z, 1e-4);
    EXPECT_EQ(bar->maxValue(), 80.f);
    EXPECT_EQ(bar->fill(), 1.f);
    units.push_back(u);
  }
  StartFight(false);
  Settle();
  HealthBar* bar = units[0]->healthbar();
  units[0]->TakeDamage(units[2], 20);
  EXPECT_FLOAT_EQ(bar->fill(), 0.75f);
  EXPECT_FLOAT_EQ(units[0]->healthFraction(), 0.75f);
  // The bar follows its unit.
  units[0]->gameObject()->transform().SetPosition({5, 0, 5});
  world.Frames(1);
  EXPECT_NEAR(fc::Distance(bar->gameObject()->transform().position(), fc::Vec3(5, 2, 6)), 0.f,
              1e-4);
  // Death gives it back, and the next request reuses it.
  units[0]->TakeDamage(units[2], 100);
  EXPECT_EQ(units[0]->healthbar(), nullptr);
  EXPECT_EQ(enemyBars->idleCount(), 1u);
  Unit* again = MakeUnit(Race::Melee, Team::Enemy, {9, 0, 0}, MakeStat(10, 1));
  EXPECT_EQ(again->healthbar(), bar);
  // Destroying a unit gives its bar back too; hiding the manager hides every bar.
  again->Destroy();
  EXPECT_EQ(enemyBars->idleCount(), 1u);
  world.Frames(1);
  enemyBars->Hide();
  EXPECT_FALSE(units[1]->healthbar()->gameObject()->activeInHierarchy());
  enemyBars->Show();
  EXPECT_TRUE(units[1]->healthbar()->gameObject()->activeInHierarchy());
  units[0]->RequestAHealthbar(nullptr);  // logged, nothing else
  EXPECT_TRUE(world.log().Contains("no health bar manager"));
}

TEST_F(UnitCombatTest, DyingWithAndWithoutCustomDie) {
  UnitBlueprint boom;
  boom.customDie = true;
  Unit* plain = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 0}, MakeStat(10, 1));
  Unit* custom = MakeUnit(Race::Melee, Team::Enemy, {3, 0, 0}, MakeStat(10, 1), boom);
  Unit* killer = MakeUnit(Race::Ranger, Team::Player, {0, 0, -3}, MakeStat(10, 1));
  StartFight();  // in the frame the units were made: their agents stay on
  Settle();
  ASSERT_TRUE(plain->navMeshAgent()->enabled());

  // Both die in the same frame: each reports once.
  plain->TakeDamage(killer, 10);
  custom->TakeDamage(killer, 10);
  EXPECT_EQ(deaths.size(), 2u);
  EXPECT_TRUE(enemies->empty());
  for (Unit* u : {plain, custom}) {
    EXPECT_FALSE(u->collider()->enabled());
    EXPECT_FALSE(u->navMeshAgent()->enabled());
    EXPECT_FALSE(u->AI->enabled());
    EXPECT_FALSE(u->IsMoving());
  }
  EXPECT_TRUE(plain->animator->GetBool("Die"));
  EXPECT_FALSE(custom->animator->GetBool("Die"));
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 1u);  // the Grenade_FX

  // The custom death sinks 0.5 units from 0.5 s to 2 s after it.
  world.Seconds(0.45);
  EXPECT_NEAR(custom->gameObject()->transform().position().y, 0.f, 1e-4);
  world.Seconds(1.6);
  EXPECT_NEAR(custom->gameObject()->transform().position().y, -0.5f, 1e-3);
  EXPECT_NEAR(plain->gameObject()->transform().position().y, 0.f, 1e-3);
  EXPECT_EQ(deaths.size(), 2u);
}

TEST_F(UnitCombatTest, WinningStopsTheAIAndCancelsThePendingHit) {
  Unit* a = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(100, 30));
  Unit* b = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 1}, MakeStat(100, 30));
  StartFight();
  Settle();
  a->AI->SetEnabled(false);
  a->Attack(b);
  a->SetWin();
  world.Frames(20);
  EXPECT_EQ(b->currentHealth(), 100);
  EXPECT_TRUE(a->hasWon());
  EXPECT_FALSE(a->AI->enabled());
  EXPECT_FALSE(a->animator->GetBool("Moving"));
}

TEST_F(UnitCombatTest, UnitsWithoutStatsOrPartsAreRefusedQuietly) {
  fc::GameObject* g = fc::GameObject::Create("Bare", root);
  Unit* bare = g->AddComponent<Unit>();
  Unit* b = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 1}, MakeStat(100, 30));
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains("Unit Bare has no stats"));
  EXPECT_FALSE(bare->IsAlive());
  bare->EnableAI();
  EXPECT_TRUE(world.log().Contains("Unit Bare has no AI component"));
  b->TakeDamage(bare);  // 0 damage
  EXPECT_EQ(b->currentHealth(), 100);
}

}  // namespace
}  // namespace game::test
