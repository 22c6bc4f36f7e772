// Projectiles: homing, flight time and game speed, passing through the own team, flying on when
// the target dies, the ground, and the pool.
#include <gtest/gtest.h>

#include "tests/game/combat/CombatFixture.h"

namespace game::test {
namespace {

class ProjectileTest : public CombatFixture {
 protected:
  // A projectile fired at `target` by `shooter` the way a Ranger's hit fires it.
  Projectile* Fire(Unit* shooter, Unit* target) {
    shooter->Attack(target);
    world.Frames(static_cast<int>(shooter->attackDelay * 60.f + 1.5f));
    return LastProjectile();
  }
  Projectile* LastProjectile() {
    Projectile* found = nullptr;
    for (fc::GameObject* g : fc::GameObject::FindGameObjectsWithTag("Projectile"))
      if (auto* p = g->GetComponent<Projectile>()) found = p;
    return found;
  }
};

TEST_F(ProjectileTest, FlightTimeFollowsDistanceSpeedAndGameSpeed) {
  struct Case {
    float timeScale;
    float seconds;  // of real time
  } cases[] = {{1.f, 2.f}, {2.f, 1.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeScale);
    players->clear();
    enemies->clear();
    Unit* shooter = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 10));
    shooter->shootPosition.Get()->transform().SetLocalPosition({0, 0.5f, 0});
    shooter->attackDelay = 0.f;
    // 10 units away, measured to the edge of its volume: 10 + 0.4 radius + 0.15 of the shot.
    Unit* target = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 10.55f}, MakeStat(100, 10));
    StartFight(false);
    Settle();
    fc::Time::SetTimeScale(c.timeScale);
    shooter->Attack(target);
    world.Frames(1);
    Projectile* p = LastProjectile();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Shooter(), shooter);
    EXPECT_EQ(p->target.Get(), target);
    int frames = 1;
    while (target->currentHealth() == 100 && frames < 600) {
      world.Frames(1);
      ++frames;
    }
    EXPECT_NEAR(frames / 60.f, c.seconds, 0.1f);
    EXPECT_EQ(target->currentHealth(), 90);
    EXPECT_FALSE(p->gameObject()->activeSelf());  // back in the pool
    fc::Time::SetTimeScale(1.f);
    shooter->Destroy();
    target->Destroy();
    world.Frames(1);
  }
}

TEST_F(ProjectileTest, HomesAtHalfHeightAndHitsWithEffectAndEvent) {
  Unit* shooter = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 25));
  Unit* target = MakeUnit(Race::Melee, Team::Enemy, {3, 0, 6}, MakeStat(100, 10));
  StartFight(false);
  Settle();
  Projectile* p = Fire(shooter, target);
  ASSERT_NE(p, nullptr);
  int destroyed = 0;
  int id = p->AddOnProjectileDestroyed([&](Projectile* shot) {
    EXPECT_EQ(shot, p);
    ++destroyed;
  });
  // Faces the target horizontally.
  fc::Vec3 f = p->gameObject()->transform().forward();
  EXPECT_NEAR(f.y, 0.f, 1e-4);
  EXPECT_NEAR(f.x / f.z, 0.5f, 1e-3);
  // The target moves; the shot follows it and descends towards height 0.5.
  target->gameObject()->transform().SetPosition({-2, 0, 5});
  world.Frames(20);
  fc::Vec3 at = p->gameObject()->transform().position();
  fc::Vec3 toTarget = fc::Vec3(-2, 0.5f, 5) - at;
  fc::Vec3 dir = glm::normalize(toTarget);
  world.Frames(1);
  fc::Vec3 step = p->gameObject()->transform().position() - at;
  EXPECT_NEAR(glm::dot(glm::normalize(step), dir), 1.f, 1e-3);
  EXPECT_NEAR(glm::length(step), 5.f / 60.f, 1e-3);
  for (int i = 0; i < 120 && target->currentHealth() == 100; ++i) world.Frames(1);
  EXPECT_EQ(target->currentHealth(), 75);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_TRUE(p->spent());
  EXPECT_EQ(p->trail()->points().size(), 0u);               // cleared when returned
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 1u);  // the explosion effect
  world.Seconds(0.6);
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 0u);
  p->RemoveOnProjectileDestroyed(id);

  // The next shot reuses the pooled projectile, fresh.
  world.Seconds(1);
  Projectile* again = Fire(shooter, target);
  EXPECT_EQ(again, p);
  EXPECT_FALSE(again->spent());
  world.Seconds(2);
  EXPECT_EQ(target->currentHealth(), 50);
  EXPECT_EQ(destroyed, 1);  // the listener was removed
}

TEST_F(ProjectileTest, PassesThroughItsShooterAndItsTeam) {
  Unit* shooter = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  Unit* ally = MakeUnit(Race::Melee, Team::Player, {0, 0, 3}, MakeStat(100, 10));
  Unit* allyRanger = MakeUnit(Race::Ranger, Team::Player, {0, 0, 5}, MakeStat(100, 10));
  Unit* target = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 8}, MakeStat(100, 10));
  StartFight(false);
  Settle();
  Projectile* p = Fire(shooter, target);
  ASSERT_NE(p, nullptr);
  world.Seconds(2);
  EXPECT_EQ(shooter->currentHealth(), 100);
  EXPECT_EQ(ally->currentHealth(), 100);
  EXPECT_EQ(allyRanger->currentHealth(), 100);
  EXPECT_EQ(target->currentHealth(), 90);
  EXPECT_TRUE(hits.size() == 1u && hits[0].unit == target);
}

TEST_F(ProjectileTest, FliesOnWhenTheTargetDiesThenHitsTheNextEnemyOrTheGround) {
  AddBoundary();
  Unit* shooter = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  Unit* target = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 4}, MakeStat(100, 10));
  Unit* behind = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 8}, MakeStat(100, 10));
  StartFight(false);
  Settle();
  Projectile* p = Fire(shooter, target);
  ASSERT_NE(p, nullptr);
  world.Frames(6);
  target->TakeDamage(behind, 100);  // killed mid-flight (its volume goes with it)
  fc::Vec3 a = p->gameObject()->transform().position();
  world.Frames(6);
  fc::Vec3 b = p->gameObject()->transform().position();
  EXPECT_NEAR(b.x, a.x, 1e-4);
  EXPECT_NEAR(b.y, a.y, 1e-4);  // straight on: no more descent
  EXPECT_NEAR(b.z - a.z, 6 * 5.f / 60.f, 1e-3);
  world.Seconds(2);
  EXPECT_EQ(behind->currentHealth(), 90);  // the unit behind, of the target's team
  EXPECT_FALSE(p->gameObject()->activeSelf());

  // With nobody in the way the shot flies on to the boundary and goes back silently.
  int events = 0;
  world.Seconds(1);
  Projectile* q = Fire(shooter, behind);
  ASSERT_NE(q, nullptr);
  q->AddOnProjectileDestroyed([&](Projectile*) { ++events; });
  behind->gameObject()->SetActive(false);  // the target is gone altogether
  world.Seconds(3);
  EXPECT_FALSE(q->gameObject()->activeSelf());
  EXPECT_LT(q->age(), 3.f);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 0u);  // no explosion effect either
}

TEST_F(ProjectileTest, AShotThatMeetsNothingReturnsAfterItsLifetime) {
  Unit* shooter = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  Unit* target = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 4}, MakeStat(100, 10));
  StartFight(false);
  Settle();
  Projectile* p = Fire(shooter, target);
  ASSERT_NE(p, nullptr);
  target->TakeDamage(shooter, 100);
  world.Seconds(9.5);
  EXPECT_TRUE(p->gameObject()->activeSelf());  // far beyond the field, still flying
  world.Seconds(1);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(ProjectileTest, AShotOfAShooterThatIsGoneHitsNobody) {
  Unit* shooter = MakeUnit(Race::Ranger, Team::Player, {0, 0, 0}, MakeStat(100, 10));
  Unit* target = MakeUnit(Race::Melee, Team::Enemy, {0, 0, 4}, MakeStat(100, 10));
  StartFight(false);
  Settle();
  Projectile* p = Fire(shooter, target);
  ASSERT_NE(p, nullptr);
  shooter->Destroy();
  world.Seconds(2);
  EXPECT_EQ(target->currentHealth(), 100);
}

}  // namespace
}  // namespace game::test
