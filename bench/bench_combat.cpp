// Combat speed: one frame of a 15-against-15 fight with shots in flight, and whole headless
// fights (simulated seconds per wall-clock second, reported as a counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/HealthBar.h"
#include "src/combat/Unit.h"
#include "src/combat/UnitTemplate.h"

namespace {

using namespace game;

// A battlefield as a level scene holds it: walkable ground, boundary walls tagged "Ground", two
// health-bar managers and 15 units a side (Melee in front, Rangers behind), with the team lists
// and the death bookkeeping of the battle controller.
class Fight {
 public:
  explicit Fight(bool endless) {
    engine_.SetVisuals(false);  // headless: nobody sees the frames
    fc::Random::InitState(7);
    engine_.scenes().Register("Bench", [](fc::Scene&) {});
    engine_.scenes().LoadScene("Bench");
    engine_.scenes().ProcessFrame();
    static std::shared_ptr<fc::NavMesh> mesh =
        fc::NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {24, 0, 30}}});
    engine_.Get<fc::NavigationWorld>().SetNavMesh(mesh);
    BattleLayers::IgnoreQuietContacts();  // as the battle controller does
    for (float x : {-12.f, 12.f}) Wall({x, 1, 0}, {0.5f, 2, 30});
    for (float z : {-15.f, 15.f}) Wall({0, 1, z}, {24, 2, 0.5f});

    auto* playerBars = fc::GameObject::Create("PlayerBars")->AddComponent<HealthBarManager>();
    auto* enemyBars = fc::GameObject::Create("EnemyBars")->AddComponent<HealthBarManager>();
    fc::GameObject* root = fc::GameObject::Create("Units");
    ProjectileTemplate arrow;
    arrow.name = "BenchArrow";
    arrow.explosionEffect = MakeEffectPrefab("BenchHit", "fx/hit", 0.3f, fc::Vec4(1.f));
    fc::Prefab shot = MakeProjectilePrefab(arrow);

    // Endless fights deal no damage, so the frame measured always has 30 units and their shots.
    auto melee = std::make_shared<UnitStat>(
        UnitStat{endless ? 1 << 30 : 400, endless ? 0 : 40, 1.5f, 1.f, 2.5f, 2});
    auto ranger = std::make_shared<UnitStat>(
        UnitStat{endless ? 1 << 30 : 200, endless ? 0 : 30, 1.5f, 1.f, 1.f, 1});
    for (Team team : {Team::Player, Team::Enemy}) {
      float side = team == Team::Player ? -1.f : 1.f;
      for (int i = 0; i < 15; ++i) {
        int row = i / 5, col = i % 5;
        UnitBlueprint bp;
        bp.race = row == 0 ? Race::Melee : Race::Ranger;
        bp.name = std::string(TeamName(team)) + std::to_string(i);
        bp.unitName = bp.name;
        bp.stat = bp.race == Race::Melee ? melee : ranger;
        if (bp.race == Race::Ranger) bp.projectile = shot;
        fc::GameObject* g = bp.Build(root);
        g->SetTag(TeamName(team));
        g->SetLayer(BattleLayers::Unit());
        g->transform().SetPosition({(col - 2) * 2.f, 0, side * (4.f + 2.f * row)});
        Unit* u = g->GetComponent<Unit>();
        u->team = team;
        u->RequestAHealthbar(team == Team::Player ? playerBars : enemyBars);
        (team == Team::Player ? players_ : enemies_)->emplace_back(u);
      }
    }
    engine_.Step(kFrame);  // every unit starts
    for (auto* list : {players_.get(), enemies_.get()})
      for (auto& ref : *list) {
        Unit* u = ref.Get();
        u->UpdateEnemiesList(u->team == Team::Enemy ? players_ : enemies_);
        u->OnDie = [this](Unit* dead) {
          auto& team = dead->team == Team::Enemy ? *enemies_ : *players_;
          team.EraseIf([dead](const fc::Ref<Unit>& r) { return r.Get() == dead; });
        };
        u->EnableAI();
      }
  }

  static constexpr double kFrame = 1.0 / 60.0;
  void Step() { engine_.Step(kFrame); }
  bool Over() const { return players_->empty() || enemies_->empty(); }
  size_t Shots() const { return fc::ObjectPool::Instance().activeCount(); }

 private:
  void Wall(fc::Vec3 at, fc::Vec3 size) {
    fc::GameObject* g = fc::GameObject::Create("Wall");
    g->SetTag("Ground");
    g->SetLayer(BattleLayers::Ground());
    g->transform().SetPosition(at);
    g->AddComponent<fc::BoxCollider>()->size = size;
  }

  fc::Engine engine_;
  UnitListPtr players_ = std::make_shared<UnitList>();
  UnitListPtr enemies_ = std::make_shared<UnitList>();
};

// One frame of 15 against 15 once the Melee lines have met and the Rangers' shots are flying.
void BM_CombatFrame15v15(benchmark::State& state) {
  Fight fight(true);
  for (int i = 0; i < 240; ++i) fight.Step();  // 4 s in: contact made, shots in the air
  size_t shots = 0;
  for (auto _ : state) {
    fight.Step();
    shots += fight.Shots();
  }
  state.counters["objects_in_flight"] =
      benchmark::Counter(static_cast<double>(shots) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CombatFrame15v15)->Unit(benchmark::kMicrosecond);

// A whole fight run headless at fixed 60 Hz frames, from the first frame to one side wiped out.
void BM_HeadlessFight15v15(benchmark::State& state) {
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fight = std::make_unique<Fight>(false);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (!fight->Over() && frames < 60 * 600) {
      fight->Step();
      ++frames;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += frames * Fight::kFrame;
    state.PauseTiming();
    fight.reset();
    state.ResumeTiming();
  }
  state.counters["simulated_s_per_wall_s"] = benchmark::Counter(wall > 0 ? simulated / wall : 0);
  state.counters["fight_s"] =
      benchmark::Counter(simulated / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HeadlessFight15v15)->Unit(benchmark::kMillisecond);

}  // namespace
