// Frame cost of the engine substrate: many active objects each with an Update and a running
// tween, and resuming many waiting routines.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace {

using namespace fc;

class Spinner : public Component {
 protected:
  void Update() override {
    transform().SetLocalRotation(transform().localRotation() *
                                 glm::angleAxis(Time::deltaTime(), kUp));
  }
};

class Waiter : public Component {};

Routine Loop() {
  for (;;) co_await NextFrame();
}

void OpenScene(Engine& e) {
  e.scenes().Register("Bench", [](Scene&) {});
  e.scenes().LoadScene("Bench");
  e.scenes().ProcessFrame();
}

// One frame with 1,000 active objects, each with an Update and a running looping move tween.
void BM_Frame1000ObjectsWithTweens(benchmark::State& state) {
  Engine engine;
  OpenScene(engine);
  for (int i = 0; i < 1000; ++i) {
    GameObject* g = GameObject::Create("Obj");
    g->AddComponent<Spinner>();
    LocalMove(g, Vec3(float(i % 10), 1.f, float(i / 10)), 2.f)->SetLoops(-1, LoopType::Yoyo);
  }
  engine.Step(1.0 / 60.0);
  for (auto _ : state) engine.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000ObjectsWithTweens)->Unit(benchmark::kMicrosecond);

// One frame that resumes 1,000 routines waiting on the next frame.
void BM_Resume1000Routines(benchmark::State& state) {
  Engine engine;
  OpenScene(engine);
  GameObject* g = GameObject::Create("Host");
  auto* host = g->AddComponent<Waiter>();
  for (int i = 0; i < 1000; ++i) host->StartRoutine(Loop());
  engine.Step(1.0 / 60.0);
  for (auto _ : state) engine.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace
