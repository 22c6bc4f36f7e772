// The cost of one frame with 1,000 objects each moving under its own tween.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace {

void BM_Tween1000(benchmark::State& state) {
  fc::Engine engine;
  auto& scenes = engine.scenes();
  scenes.Register("Bench", [](fc::Scene&) {});
  scenes.LoadScene("Bench");
  scenes.ProcessFrame();
  for (int i = 0; i < 1000; ++i) {
    fc::GameObject* g = fc::GameObject::Create("Mover");
    // Endless, so every frame of the run has all 1,000 moving.
    fc::Move(g, fc::Vec3(static_cast<float>(i), 1.f, 2.f), 1.f)->SetLoops(-1, fc::LoopType::Yoyo);
  }
  engine.Step(1.0 / 60.0);  // the tweens join the manager and start
  for (auto _ : state) engine.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Tween1000);

}  // namespace
