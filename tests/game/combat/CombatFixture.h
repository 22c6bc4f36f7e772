// A small battlefield for combat tests: a headless world with a walkable plane, boundary walls
// tagged "Ground", one health-bar manager per team, the two team lists, and units built from
// blueprints the way the roster's templates build them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bt/Behavior.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/HealthBar.h"
#include "src/combat/Projectile.h"
#include "src/combat/Unit.h"
#include "src/combat/UnitTemplate.h"
#include "tests/support/TestWorld.h"

namespace game::test {

inline UnitStatPtr MakeStat(int32_t health, int32_t damage, float rate = 1.f, int32_t hits = 1,
                            float range = 1.5f, float speed = 3.f) {
  auto s = std::make_shared<UnitStat>();
  s->health = health;
  s->damage = damage;
  s->attackRate = rate;
  s->hitCount = hits;
  s->attackRange = range;
  s->speed = speed;
  return s;
}

class CombatFixture : public ::testing::Test {
 protected:
  static constexpr float kHalfField = 12.f;

  void SetUp() override {
    world.OpenScene();
    static std::shared_ptr<fc::NavMesh> mesh =
        fc::NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {2 * kHalfField, 0, 2 * kHalfField}}});
    ASSERT_TRUE(mesh);
    world.engine().Get<fc::NavigationWorld>().SetNavMesh(mesh);
    root = fc::GameObject::Create("Units");
    playerBars = fc::GameObject::Create("PlayerBars")->AddComponent<HealthBarManager>();
    enemyBars = fc::GameObject::Create("EnemyBars")->AddComponent<HealthBarManager>();
    enemyBars->team = Team::Enemy;
    players = std::make_shared<UnitList>();
    enemies = std::make_shared<UnitList>();
  }

  // Walls tagged "Ground" around the field, at the height projectiles fly.
  void AddBoundary() {
    const float h = 2.f, t = 0.5f, e = kHalfField;
    struct Wall {
      fc::Vec3 at, size;
    } walls[] = {{{0, h / 2, e}, {2 * e, h, t}},
                 {{0, h / 2, -e}, {2 * e, h, t}},
                 {{e, h / 2, 0}, {t, h, 2 * e}},
                 {{-e, h / 2, 0}, {t, h, 2 * e}}};
    for (auto& w : walls) {
      fc::GameObject* g = fc::GameObject::Create("Wall");
      g->SetTag("Ground");
      g->transform().SetPosition(w.at);
      g->AddComponent<fc::BoxCollider>()->size = w.size;
    }
  }

  static fc::Prefab Arrow(float speed = 5.f) {
    static int n = 0;
    ProjectileTemplate spec;
    spec.name = "TestArrow" + std::to_string(++n);
    spec.speed = speed;
    spec.explosionEffect = MakeEffectPrefab(spec.name + "_Hit", "fx/hit", 0.5f, fc::Vec4(1.f));
    return MakeProjectilePrefab(spec);
  }

  // A unit as CreateUnit makes one: built from its blueprint under the units root, tagged with
  // its team, given its stats and a health bar, enemies turned to face the player.
  Unit* MakeUnit(Race race, Team team, fc::Vec3 at, UnitStatPtr stat, UnitBlueprint bp = {}) {
    if (bp.name.empty())
      bp.name = std::string(race == Race::Melee ? "Melee" : "Ranger") + std::to_string(++count);
    bp.race = race;
    if (bp.unitName.empty()) bp.unitName = bp.name;
    if (race == Race::Ranger && !bp.projectile) bp.projectile = Arrow();
    fc::GameObject* g = bp.Build(root);
    g->SetTag(TeamName(team));
    g->transform().SetPosition(at);
    Unit* u = g->GetComponent<Unit>();
    u->team = team;
    u->stat = std::move(stat);
    u->RequestAHealthbar(team == Team::Enemy ? enemyBars : playerBars);
    if (team == Team::Enemy) g->transform().SetEulerAngles({0, 180, 0});
    (team == Team::Enemy ? enemies : players)->emplace_back(u);
    return u;
  }

  // What the battle controller does at the fight: enemy lists, death bookkeeping, the AI.
  void StartFight(bool withAI = true) {
    for (auto* list : {players.get(), enemies.get()}) {
      for (auto& ref : *list) {
        Unit* u = ref.Get();
        u->UpdateEnemiesList(u->team == Team::Enemy ? players : enemies);
        u->OnDie = [this](Unit* dead) {
          deaths.push_back(dead->gameObject()->name());
          auto& team = dead->team == Team::Enemy ? *enemies : *players;
          team.EraseIf([dead](const fc::Ref<Unit>& r) { return r.Get() == dead; });
        };
        u->OnHit = [this](Unit* hit, Unit* from) {
          hits.push_back({hit, from, hit->currentHealth()});
        };
        if (withAI) u->EnableAI();
      }
    }
  }

  // Lets every unit run Start, so health is filled.
  void Settle() { world.Frames(1); }

  struct Hit {
    Unit* unit;
    Unit* from;
    int32_t healthAfter;
  };

  fc::test::TestWorld world;
  fc::GameObject* root = nullptr;
  HealthBarManager* playerBars = nullptr;
  HealthBarManager* enemyBars = nullptr;
  UnitListPtr players, enemies;
  std::vector<std::string> deaths;
  std::vector<Hit> hits;
  int count = 0;
};

}  // namespace game::test
