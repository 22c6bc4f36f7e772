// Cost of drawing with the GL backend in a hidden window (needs a display: run under
// `xvfb-run -a -s "-screen 0 1080x1920x24" make bench`): one frame of a fight-sized scene
// (30 units built from primitives, their health bars, effects and a HUD), and the time from
// nothing to the first drawn frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/IRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

extern char** environ;

namespace {

using namespace fc;

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

// A creature of a dozen parts, as the unit models are made.
std::shared_ptr<Mesh> UnitMesh(Vec4 color) {
  MeshBuilder b;
  b.Add(meshgen::Ellipsoid({0.35f, 0.3f, 0.45f}, 20, 14), TRS({0.f, 0.5f, 0.f}), color);
  b.Add(meshgen::Sphere(0.22f, 18, 12), TRS({0.f, 0.85f, 0.35f}), color * 1.1f);
  b.Add(meshgen::Cone(0.08f, 0.25f, 10), TRS({0.1f, 1.05f, 0.35f}), {1.f, 0.95f, 0.8f, 1.f});
  b.Add(meshgen::Cone(0.08f, 0.25f, 10), TRS({-0.1f, 1.05f, 0.35f}), {1.f, 0.95f, 0.8f, 1.f});
  for (int i = 0; i < 4; ++i)
    b.Add(meshgen::Cylinder(0.07f, 0.06f, 0.35f, 10),
          TRS({i % 2 ? 0.2f : -0.2f, 0.18f, i / 2 ? 0.25f : -0.25f}), color * 0.8f);
  b.Add(meshgen::Capsule(0.05f, 0.5f, 8, 6), TRS({0.f, 0.55f, -0.5f}, Euler(60.f, 0.f, 0.f)),
        color);
  b.Add(meshgen::Torus(0.45f, 0.04f, 24, 6), TRS({0.f, 0.02f, 0.f}), {0.2f, 0.5f, 1.f, 1.f});
  return std::make_shared<Mesh>(b.Build("unit"));
}

RectTransform* Rect(GameObject* g, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

void BuildFight(Engine& engine) {
  engine.scenes().Register("Fight", [](Scene&) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0.f, 14.f, -12.f});
    cam->transform().LookAt({0.f, 0.f, 1.f});
    cam->AddComponent<Camera>()->fieldOfView = 40.f;
    GameObject::Create("Sun")->AddComponent<Light>()->transform().SetRotation(
        Euler(50.f, -30.f, 0.f));
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->mesh = std::make_shared<Mesh>(meshgen::Plane({14.f, 22.f}, 8, 8));
    ground->material.color = {0.45f, 0.75f, 0.35f, 1.f};
    auto player = UnitMesh({0.3f, 0.8f, 0.4f, 1.f}), enemy = UnitMesh({0.9f, 0.3f, 0.3f, 1.f});
    for (int i = 0; i < 30; ++i) {
      bool mine = i < 15;
      int slot = i % 15;
      GameObject* u = GameObject::Create("Unit");
      u->transform().SetPosition(
          {float(slot % 5) * 2.f - 4.f, 0.f, (mine ? -2.f : 4.f) - float(slot / 5) * 1.8f});
      u->transform().SetRotation(Euler(0.f, mine ? 0.f : 180.f, 0.f));
      auto* mr = u->AddComponent<MeshRenderer>();
      mr->mesh = mine ? player : enemy;
      mr->material.shading = i % 2 ? Shading::Flat : Shading::Smooth;
      GameObject* bar = GameObject::Create("HealthBar", u);
      auto* bb = bar->AddComponent<Billboard>();
      bb->bar = true;
      bb->fill = 0.3f + 0.02f * float(i);
      bb->offset = {0.f, 1.5f, 0.f};
      bb->color = {0.1f, 0.1f, 0.1f, 0.8f};
      if (i % 6 == 0) {
        auto* t = GameObject::Create("Damage", u)->AddComponent<TextMesh>();
        t->text = std::to_string(120 + i);
        t->transform().SetLocalPosition({0.f, 2.f, 0.f});
      }
      if (i % 8 == 0) {
        GameObject* arrow = GameObject::Create("Arrow");
        arrow->transform().SetPosition(u->transform().position() + Vec3(0.f, 1.f, 0.f));
        arrow->AddComponent<TrailRenderer>();
      }
    }
    particles::Confetti(*GameObject::Create("Confetti")->AddComponent<ParticleSystem>());
    particles::Explosion(*GameObject::Create("Boom")->AddComponent<ParticleSystem>());

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
      GameObject* panel = GameObject::Create("Button", canvas);
      Rect(panel, {0.5f, 0.f}, {float(i % 4) * 250.f - 375.f, 150.f + float(i / 4) * 200.f},
           {230.f, 150.f});
      auto* img = panel->AddComponent<Image>();
      img->type = i % 3 ? Image::Type::Sliced : Image::Type::Filled;
      img->color = {0.3f, 0.6f, 0.95f, 1.f};
      GameObject* label = GameObject::Create("Label", panel);
      Rect(label, {0.5f, 0.5f}, {0.f, 0.f}, {220.f, 120.f});
      auto* text = label->AddComponent<Text>();
      text->text = "Melee " + std::to_string(100 * i);
      text->bold = text->outline = true;
      text->fontSize = 44;
    }
  });
  engine.scenes().LoadScene("Fight");
  engine.scenes().ProcessFrame();
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

struct GlSession {
  std::unique_ptr<GLWindow> window;
  GLRenderer* renderer = nullptr;
  std::unique_ptr<Engine> engine;
  std::string error;

  bool Open() {
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    window = GLWindow::Open(o, &error);
    if (!window) return false;
    auto r = std::make_unique<GLRenderer>();
    if (!r->Init(&error)) return false;
    r->SetDrawableSize(540, 960);
    Screen::SetSize(540, 960);
    renderer = r.get();
    engine = std::make_unique<Engine>();
    engine->Get<RenderSystem>().SetRenderer(std::move(r));
    return true;
  }
  ~GlSession() {
    engine.reset();  // the renderer's GL objects go while the context lives
    window.reset();
    Screen::SetSize(1080, 1920);
  }
};

// One frame of a 15-against-15 fight: the game step plus drawing, waited for to the end
// (llvmpipe draws on its own threads, so this is wall time). With FUSECRAFT_BENCH_SHOT set to
// a path, the last frame is written there as a PNG.
void BM_RenderFightFrame(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no DISPLAY: run under xvfb-run to measure the GL backend");
    return;
  }
  GlSession s;
  if (!s.Open()) {
    state.SkipWithError(("no GL window: " + s.error).c_str());
    return;
  }
  BuildFight(*s.engine);
  for (int i = 0; i < 10; ++i) s.engine->Step(1.0 / 60.0);  // caches warm, effects going
  gl::Flush();
  gl::Finish();
  const double processStart = ProcessCpuSeconds();
  for (auto _ : state) {
    s.engine->Step(1.0 / 60.0);
    // Flushed first, as a buffer swap does: where the driver runs the GL calls on a thread of its
    // own, finishing unflushed calls would run them on this thread.
    gl::Flush();
    gl::Finish();
  }
  // The CPU time of every thread of the process (the driver's included), in ms per frame.
  state.counters["process_ms"] = benchmark::Counter((ProcessCpuSeconds() - processStart) * 1000.0,
                                                    benchmark::Counter::kAvgIterations);
  state.counters["msaa"] = s.renderer->msaaSamples();
  // FUSECRAFT_BENCH_SHOT=file.png keeps a picture of what was measured.
  if (const char* shot = std::getenv("FUSECRAFT_BENCH_SHOT")) {
    std::string error;
    if (!SaveScreenshot(*s.renderer, shot, &error))
      state.SkipWithError(("screenshot: " + error).c_str());
  }
}
BENCHMARK(BM_RenderFightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nothing to a drawn frame inside this process: the window and GL context, the renderer,
// the scene, and one frame finished.
void BM_WindowToFirstFrame(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no DISPLAY: run under xvfb-run to measure the GL backend");
    return;
  }
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    GlSession s;
    if (!s.Open()) {
      state.SkipWithError(("no GL window: " + s.error).c_str());
      return;
    }
    BuildFight(*s.engine);
    s.engine->Step(1.0 / 60.0);
    gl::Finish();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_WindowToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The whole binary: process start, the Demo scene, one frame drawn, its PNG written, exit.
void BM_ProcessToFirstScreenshot(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path() / "fusecraft";
  if (!HaveDisplay() || !fs::exists(bin)) {
    state.SkipWithError("needs a DISPLAY and the fusecraft binary built next to the benchmarks");
    return;
  }
  fs::path dir = fs::temp_directory_path() / ("fusecraft-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string png = (dir / "first.png").string(), data = (dir / "data").string(),
              exe = bin.string();
  for (auto _ : state) {
    std::vector<std::string> args = {exe,        "play", "--screenshot", png,
                                     "--frames", "1",    "--data-dir",   data};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int status = 0;
    bool ok = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
              waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) {
      state.SkipWithError("fusecraft did not write its screenshot");
      break;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ProcessToFirstScreenshot)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
