// The unit tasks and the trees built from them: approach, attack, the "Complete" event and
// victory, area attackers, whole fights.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/combat/BossTemplates.h"
#include "src/combat/CameraShake.h"
#include "src/combat/ai/UnitTasks.h"
#include "src/util/GameContext.h"
#include "tests/game/combat/CombatFixture.h"

namespace game::test {
namespace {

class UnitAITest : public CombatFixture {
 protected:
  // A Melee unit walking 14 units towards a standing enemy, its first path in hand.
  std::pair<Unit*, Unit*> ApproachAcrossTheField() {
    Unit* melee =
        MakeUnit(Race::Melee, Team::Player, {0, 0, -8}, MakeStat(1000, 0, 1.f, 1, 1.5f, 3.f));
    Unit* enemy = MakeUnit(Race::Ranger, Team::Enemy, {0, 0, 6}, MakeStat(1000, 0));
    Settle();
    StartFight();
    world.Frames(2);
    return {melee, enemy};
  }
  int FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      world.Frames(1);
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(UnitAITest, TheSharedAndCustomTreesLoad) {
  RegisterUnitTasks();
  for (const char* name : {"UnitAI", kBossAreaTree}) {
    SCOPED_TRACE(name);
    auto tree = fc::BehaviorTreeAsset::Load(name);
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->Instantiate(), nullptr);
  }
  Unit* u = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(10, 1));
  EXPECT_EQ(u->AIData, fc::BehaviorTreeAsset::Load("UnitAI"));
  EXPECT_FALSE(u->AI->enabled());
}

TEST_F(UnitAITest, AMeleeInRangeStrikesInThePassAfterItsPathAndARangerNeverWalks) {
  Unit* melee = MakeUnit(Race::Melee, Team::Player, {0, 0, 0}, MakeStat(100, 10, 1.f, 1, 1.5f));
  Unit* ranger = MakeUnit(Race::Ranger, Team::Player, {3, 0, 0}, MakeStat(100, 10));
  Unit* enemy = MakeUnit(Race::Ranger, Team::Enemy, {0, 0, 1}, MakeStat(1000, 0));
  Settle();
  StartFight();
  EXPECT_EQ(ranger->navMeshAgent(), nullptr);
  world.Frames(1);  // first tick: the path is asked for
  EXPECT_LE(melee->attackCooldown(), 0.f);
  EXPECT_GT(ranger->attackCooldown(), 0.f);  // a Ranger's approach succeeds at once
  world.Frames(1);  // path computed: arrived, faced and attacked in the same pass
  EXPECT_GT(melee->attackCooldown(), 0.f);
  fc::Vec3 fwd = melee->gameObject()->transform().forward();
  EXPECT_NEAR(fwd.z, 1.f, 1e-3);
  EXPECT_TRUE(melee->navMeshAgent()->isStopped());  // stopped when the approach ended
  world.Seconds(1);
  EXPECT_EQ(enemy->currentHealth(), 980);
  EXPECT_EQ(ranger->gameObject()->transform().position(), fc::Vec3(3, 0, 0));
}

TEST_F(UnitAITest, AStandingUnitFacesItsEnemyAgainAfterBeingTurnedAway) {
  // Nothing moves, so the tree meets the same offset every tick; a turn from outside the tree
  // must still be undone on the next one.
  Unit* ranger = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(1000, 0));
  MakeUnit(Race::Ranger, Team::Enemy, {4, 0, 0}, MakeStat(1000, 0));
  Settle();
  StartFight();
  fc::Transform& t = ranger->gameObject()->transform();
  for (int i = 0; i < 3; ++i) {
    world.Frames(1);
    EXPECT_NEAR(t.forward().x, 1.f, 1e-3) << "tick " << i;
    t.SetRotation(fc::LookRotation(fc::Vec3(0, 0, -1)));
  }
}

TEST_F(UnitAITest, TheApproachAimsWhereAStandingEnemyIsAndAheadOfAMovingOne) {
  auto [melee, enemy] = ApproachAcrossTheField();
  fc::NavMeshAgent* agent = melee->navMeshAgent();
  EXPECT_NEAR(fc::Distance(agent->destination(), fc::Vec3(0, 0, 6)), 0.f, 0.05f);
  EXPECT_NEAR(agent->speed, 3.f, 1e-6);
  EXPECT_NEAR(agent->angularSpeed, 120.f, 1e-6);
  // The enemy walks along +x: the destination leads it along its motion.
  for (int i = 0; i < 5; ++i) {
    fc::Transform& t = enemy->gameObject()->transform();
    t.SetPosition(t.position() + fc::Vec3(0.05f, 0, 0));
    world.Frames(1);
  }
  fc::Vec3 at = enemy->gameObject()->transform().position();
  EXPECT_GT(agent->destination().x, at.x + 0.5f);
  EXPECT_NEAR(agent->destination().z, at.z, 0.05f);
}

TEST_F(UnitAITest, TheApproachKeepsItsPathUntilTheAimPointMovesByAFractionOfTheWalkLeft) {
  auto [melee, enemy] = ApproachAcrossTheField();
  fc::NavMeshAgent* agent = melee->navMeshAgent();
  fc::Transform& t = enemy->gameObject()->transform();
  // A sidestep that moves the aim point less than a twentieth of the ~14 units left keeps the
  // destination; one that moves it by more than that is followed.
  struct Case {
    float step;
    bool followed;
  } cases[] = {{0.01f, false}, {0.3f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    fc::Vec3 before = agent->destination();
    t.SetPosition(t.position() + fc::Vec3(c.step, 0, 0));
    world.Frames(1);
    if (c.followed)
      EXPECT_GT(agent->destination().x, before.x + c.step);
    else
      EXPECT_EQ(agent->destination(), before);
  }
}

TEST_F(UnitAITest, ConditionsOnOneEnemyAndOnTheUnitItself) {
  RegisterUnitTasks();
  auto tree = fc::BehaviorTreeAsset::Parse(R"(
    <BehaviorTree name="Check">
      <Variables><Variable name="Enemy" type="GameObject"/></Variables>
      <Root><Sequence><IsAlive/><IsEnemyAlive enemy="{Enemy}"/></Sequence></Root>
    </BehaviorTree>)",
                                           "Check.xml");
  ASSERT_NE(tree, nullptr);
  Unit* me = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 0));
  Unit* enemy = MakeUnit(Race::Ranger, Team::Enemy, {0, 0, 4}, MakeStat(100, 0));
  Settle();
  struct Case {
    bool set, dead;
    fc::TaskStatus result;
  } cases[] = {{true, false, fc::TaskStatus::Success},
               {false, false, fc::TaskStatus::Failure},
               {true, true, fc::TaskStatus::Failure}};
  for (auto& c : cases) {
    if (c.dead) enemy->TakeDamage(me, 100);
    me->AI->SetTree(tree);
    me->AI->SetVariable(
        "Enemy", c.set ? fc::Ref<fc::GameObject>(enemy->gameObject()) : fc::Ref<fc::GameObject>());
    me->AI->SetEnabled(true);
    me->AI->EnableBehavior();
    world.Frames(1);
    EXPECT_EQ(me->AI->result(), c.result);
    me->AI->SetEnabled(false);
  }
}

TEST_F(UnitAITest, AMeleeWalksToItsEnemyAndSwitchesWhenItDies) {
  Unit* melee =
      MakeUnit(Race::Melee, Team::Player, {0, 0, -8}, MakeStat(1000, 50, 1.f, 1, 1.5f, 3.f));
  Unit* first = MakeUnit(Race::Ranger, Team::Enemy, {0, 0, 6}, MakeStat(1000, 0));
  Unit* second = MakeUnit(Race::Ranger, Team::Enemy, {6, 0, 6}, MakeStat(50, 0));
  Settle();
  StartFight();
  world.Seconds(1);
  EXPECT_TRUE(melee->IsMoving());
  EXPECT_TRUE(melee->animator->GetBool("Moving"));
  float z = melee->gameObject()->transform().position().z;
  EXPECT_GT(z, -8.f + 1.5f);
  // The enemy it walks to dies: the approach fails and the next search picks the other one.
  first->TakeDamage(second, 1000);
  int frames = FramesUntil([&] { return !second->IsAlive(); }, 10 * 60);
  ASSERT_GT(frames, 0);
  EXPECT_LT(fc::Distance(melee->gameObject()->transform().position(), fc::Vec3(6, 0, 6)), 2.f);
  // The last enemy is dead: "Complete", then the victory; the tree stops.
  world.Frames(3);
  EXPECT_TRUE(melee->hasWon());
  EXPECT_FALSE(melee->AI->enabled());
  EXPECT_FALSE(melee->AI->isRunning());
  EXPECT_FALSE(melee->IsMoving());
  EXPECT_LT(glm::length(melee->navMeshAgent()->velocity()), 0.5f);
}

TEST_F(UnitAITest, TheLastDeathMakesTheSurvivorsCelebrate) {
  Unit* r1 = MakeUnit(Race::Ranger, Team::Player, {-1, 0, 0}, MakeStat(100, 40));
  Unit* r2 = MakeUnit(Race::Ranger, Team::Player, {1, 0, 0}, MakeStat(100, 40));
  Unit* e = MakeUnit(Race::Ranger, Team::Enemy, {0, 0, 4}, MakeStat(50, 0));
  Settle();
  StartFight();
  int frames = FramesUntil([&] { return r1->hasWon() && r2->hasWon(); }, 5 * 60);
  ASSERT_GT(frames, 0);
  EXPECT_FALSE(e->IsAlive());
  EXPECT_EQ(deaths.size(), 1u);
  // After the victory nobody shoots any more.
  world.Seconds(2);
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 0u);
  EXPECT_EQ(r1->animator->GetCurrentStateInfo().name, "Win");
}

TEST_F(UnitAITest, TheCompleteEventEndsTheTreeWithVictory) {
  Unit* u = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 40));
  Unit* e = MakeUnit(Race::Ranger, Team::Enemy, {0, 0, 4}, MakeStat(50, 0));
  Settle();
  StartFight();
  world.Frames(2);
  ASSERT_TRUE(u->AI->isRunning());
  ASSERT_TRUE(e->AI->isRunning());
  u->AI->SendEvent(kCompleteEvent);
  world.Frames(1);
  EXPECT_TRUE(u->hasWon());
  EXPECT_FALSE(u->AI->isRunning());
  EXPECT_TRUE(e->AI->isRunning());  // another unit's tree is not told
}

TEST_F(UnitAITest, AnAreaBossStrikesEveryEnemyAndShakesTheCamera) {
  fc::GameObject* holder = fc::GameObject::Create("CameraHolder");
  holder->transform().SetLocalPosition({0, 10, -10});
  CameraShake* shake = holder->AddComponent<CameraShake>();
  ASSERT_EQ(Context().CameraShake.Get(), shake);

  auto templates = MakeBossTemplates();
  const UnitTemplate& red = *templates[4];
  ASSERT_EQ(red.unitName, "Red Dragon");
  Unit* boss = red.Instantiate(root, {0, 0, 2});
  boss->team = Team::Enemy;
  boss->stat = std::make_shared<UnitStat>(*red.stat);
  boss->stat->damage = 30;
  boss->stat->attackRate = 1.f;
  boss->RequestAHealthbar(enemyBars);
  enemies->emplace_back(boss);
  EXPECT_TRUE(boss->hasCustomAI);
  EXPECT_EQ(boss->AIData, fc::BehaviorTreeAsset::Load(kBossAreaTree));
  std::vector<Unit*> targets;
  for (int i = 0; i < 3; ++i)
    targets.push_back(
        MakeUnit(Race::Ranger, Team::Player, {-2.f + 2.f * i, 0, -1}, MakeStat(100, 0)));
  Settle();
  StartFight();
  int frames = FramesUntil([&] { return targets[0]->currentHealth() < 100; }, 5 * 60);
  ASSERT_GT(frames, 0);
  for (Unit* t : targets) EXPECT_EQ(t->currentHealth(), 70);
  fc::GameObject* ring = fc::GameObject::Find("Fx_FireRing");  // the attack effect
  ASSERT_NE(ring, nullptr);
  EXPECT_LT(fc::Distance(ring->transform().position(), boss->ShootPoint()), 2.f);
  EXPECT_TRUE(world.log().Contains("CALL FIND ALL ENEMY. ENEMY COUNT: 3"));
  EXPECT_TRUE(world.log().Contains("Check enemies alive status"));
  EXPECT_TRUE(world.log().Contains("Result: True"));
  ASSERT_GT(FramesUntil([&] { return shake->isShaking(); }, 60), 0);
  // The camera is back at rest once the shake is over, and it shakes once per blow.
  ASSERT_GT(FramesUntil([&] { return !shake->isShaking(); }, 60), 0);
  EXPECT_EQ(holder->transform().localPosition(), fc::Vec3(0, 10, -10));
  EXPECT_EQ(targets[0]->currentHealth(), 70);

  // Three more blows kill them all; the boss celebrates.
  ASSERT_GT(FramesUntil([&] { return boss->hasWon(); }, 8 * 60), 0);
  for (Unit* t : targets) EXPECT_FALSE(t->IsAlive());
  EXPECT_TRUE(world.log().Contains("CALL FIND ALL ENEMY. ENEMY COUNT: 0"));
  EXPECT_TRUE(world.log().Contains("Result: False"));
  holder->transform().SetLocalPosition({0, 0, 0});
}

TEST_F(UnitAITest, AFightEndsWithOneTeamWipedOut) {
  AddBoundary();
  for (int i = 0; i < 3; ++i) {
    MakeUnit(Race::Melee, Team::Player, {-3.f + 3.f * i, 0, -5}, MakeStat(300, 60, 1.f, 2));
    MakeUnit(Race::Ranger, Team::Player, {-3.f + 3.f * i, 0, -7}, MakeStat(150, 30));
    MakeUnit(Race::Melee, Team::Enemy, {-3.f + 3.f * i, 0, 5}, MakeStat(150, 30));
    MakeUnit(Race::Ranger, Team::Enemy, {-3.f + 3.f * i, 0, 7}, MakeStat(80, 20));
  }
  std::vector<Unit*> all;
  for (auto* list : {players.get(), enemies.get()})
    for (auto& r : *list) all.push_back(r.Get());
  Settle();
  StartFight();
  int frames = FramesUntil([&] { return players->empty() || enemies->empty(); }, 60 * 60);
  ASSERT_GT(frames, 0);
  EXPECT_TRUE(enemies->empty());  // the player's side is the stronger one
  EXPECT_EQ(deaths.size(), 6u + (6u - players->size()));
  world.Seconds(1);
  for (Unit* u : all) {
    if (u->IsAlive()) {
      EXPECT_TRUE(u->hasWon()) << u->gameObject()->name();
    } else {
      EXPECT_FALSE(u->hasWon());
    }
  }
  world.Seconds(10);
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 0u);  // every shot came back
}

TEST(CameraShakeTest, ShakesForRealSecondsAndReturnsToRest) {
  fc::test::TestWorld world;
  world.OpenScene();
  fc::GameObject* holder = fc::GameObject::Create("CameraHolder");
  holder->transform().SetLocalPosition({1, 2, 3});
  CameraShake* shake = holder->AddComponent<CameraShake>();
  const fc::Vec3 rest{1, 2, 3};

  // At game speed 3 the shake still lasts its real duration.
  fc::Time::SetTimeScale(3.f);
  shake->Shake(0.5f, 0.2f);
  world.Frames(1);
  EXPECT_TRUE(shake->isShaking());
  float far = fc::Distance(holder->transform().localPosition(), rest);
  EXPECT_LE(far, 0.2f + 1e-5f);
  world.Frames(28);
  EXPECT_TRUE(shake->isShaking());
  world.Frames(3);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_EQ(holder->transform().localPosition(), rest);
  fc::Time::SetTimeScale(1.f);

  // A second shake during the first replaces it but keeps the first rest position, so the
  // camera comes home.
  shake->Shake(0.3f, 0.5f);
  world.Frames(5);
  ASSERT_NE(holder->transform().localPosition(), rest);
  shake->Shake(0.3f, 0.1f);
  EXPECT_EQ(shake->originalPos(), rest);
  world.Frames(10);
  EXPECT_LE(fc::Distance(holder->transform().localPosition(), rest), 0.1f + 1e-5f);
  world.Frames(15);
  EXPECT_EQ(holder->transform().localPosition(), rest);

  // A shake of a holder that moved since starts from its new place.
  holder->transform().SetLocalPosition({0, 0, 0});
  shake->Shake(0.1f, 0.1f);
  EXPECT_EQ(shake->originalPos(), fc::Vec3(0));
  world.Frames(10);
  EXPECT_EQ(holder->transform().localPosition(), fc::Vec3(0));
}

}  // namespace
}  // namespace game::test
