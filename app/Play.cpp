#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/App.h"
#include "app/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Driver.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/net/Reachability.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/sqlite/SqliteStore.h"
#include "platform/os/DataFolder.h"
#include "src/scenes/GameEntry.h"

namespace fc::app {

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}
}  // namespace

int RunPlay(const PlayOptions& opt) {
  // In automation runs stdout carries the protocol, so the log goes to stderr and the data folder.
  Log::AddSink(std::make_shared<StderrSink>(opt.automation ? LogLevel::Warning : LogLevel::Info));

  std::string dataDir = opt.dataDir.empty() ? platform::DefaultDataFolder() : opt.dataDir;
  std::string error;
  if (!platform::EnsureDataFolder(dataDir, &error)) {
    std::fprintf(stderr, "fusecraft: %s\n", error.c_str());
    return 2;
  }
  auto fileSink = std::make_shared<FileSink>((std::filesystem::path(dataDir) / "fusecraft.log").string());
  if (fileSink->ok()) Log::AddSink(fileSink);

  if (!opt.assets.empty()) {
    if (!std::filesystem::is_directory(opt.assets)) {
      std::fprintf(stderr, "fusecraft: --assets %s is not a folder\n", opt.assets.c_str());
      return 2;
    }
    Resources::SetRoot(opt.assets);
  }

  if (!opt.fakeClock.empty()) {
    std::string why;
    auto parsed = DateTime::ParseWithOffset(opt.fakeClock, &why);
    if (!parsed) {
      std::fprintf(stderr, "fusecraft: --fake-clock \"%s\": %s\n", opt.fakeClock.c_str(), why.c_str());
      return 2;
    }
    Clock::Use(std::make_shared<FakeClock>(parsed->first, parsed->second));
  }
  uint64_t seed = opt.seed ? opt.seed : static_cast<uint64_t>(Clock::UtcNow().Ticks());

  // Automation runs windowed too unless --headless says otherwise (scripts can then take
  // screenshots of what a player sees).
  bool headless = opt.headless;
  std::unique_ptr<GameWindow> window;
  if (!headless) {
    int width = 0, height = 0;
    if (!ParseWindowSize(opt.window, &width, &height)) {
      std::fprintf(stderr,
                   "fusecraft: --window %s: expected WIDTHxHEIGHT, each 64 to 8192 (like 540x960)\n",
                   opt.window.c_str());
      return 2;
    }
    if (!HaveDisplay()) {
      Log::Warning("fusecraft: no display found: running headless");
    } else {
      std::string why;
      window = GameWindow::Open(width, height, &why);
      if (!window)
        Log::Error("fusecraft: cannot open the game window (" + why + "): running headless");
    }
    headless = !window;
  }

  Engine engine;
  // The random source is the engine's own.
  Random::InitState(seed);
  // Made first in automation runs, so `log` sees every line from the start.
  std::unique_ptr<AutomationDriver> driver;
  if (opt.automation) driver = std::make_unique<AutomationDriver>(engine);
  if (window) {
    // Before the scene is built: what it draws and plays at once goes to the real backends.
    window->Attach(engine);
    engine.Get<AudioSystem>().SetBackend(MakeAudioBackend(false));
  }
  std::unique_ptr<KeyValueStore> store;
  std::string dbPath = (std::filesystem::path(dataDir) / "fusecraft.db").string();
  store = SqliteStore::Open(dbPath, &error);
  if (!store) {
    // The player's file is left untouched for inspection; this run keeps its records in memory.
    Log::Error("fusecraft: cannot open " + dbPath + " (" + error + "): progress of this run will not be saved");
    store = std::make_unique<MemoryStore>();
  }
  auto http = std::make_unique<CurlHttpClient>();
  auto reachability = std::make_unique<DesktopReachability>();
  engine.AddSystem(Phase::Input, [&] { http->Poll(); });

  game::Host host{store.get(), http.get(), reachability.get(), dataDir, headless};
  game::Install(engine, host);
  std::string scene = opt.scene.empty() ? game::DefaultStartScene() : opt.scene;
  if (!engine.scenes().LoadScene(scene)) {
    std::fprintf(stderr, "fusecraft: no scene named \"%s\"\n", scene.c_str());
    return 2;
  }
  engine.scenes().ProcessFrame();
  Log::Info("fusecraft: started in scene " + scene + " (seed " + std::to_string(seed) + ", data " + dataDir + ")");

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  if (!opt.screenshot.empty() && !window) {
    std::fprintf(stderr, "fusecraft: --screenshot needs a window (a display, and no --headless)\n");
    return 2;
  }

  if (window) {
    if (!opt.screenshot.empty())
      return window->Screenshot(engine, opt.frames, opt.screenshot, g_stop);
    if (driver) {
      game::RegisterAutomation(*driver);
      return window->Automate(engine, *driver, g_stop);
    }
    return window->Play(engine, g_stop);
  }

  if (driver) {
    game::RegisterAutomation(*driver);
    return driver->Run(std::cin, std::cout);
  }

  // Headless play: fixed 1/60 s frames. With --seconds, as fast as it can; otherwise paced to
  // the wall clock until interrupted, like a game left running.
  const double frame = 1.0 / 60.0;
  int64_t frames = opt.seconds >= 0 ? static_cast<int64_t>(opt.seconds * 60.0 + 0.5) : -1;
  auto next = std::chrono::steady_clock::now();
  for (int64_t i = 0; (frames < 0 || i < frames) && !g_stop && !engine.quitRequested(); ++i) {
    engine.Step(frame);
    if (frames < 0) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  if (!engine.quitRequested()) engine.Quit();
  Log::Info("fusecraft: quit after " + std::to_string(engine.time().frameCount) + " frames");
  return 0;
}

}  // namespace fc::app
