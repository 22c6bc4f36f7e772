#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/App.h"
#include "app/Window.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Driver.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/net/Reachability.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/sqlite/SqliteStore.h"
#include "engine/storage/sqlite/StoreRecovery.h"
#include "engine/video/VideoBackend.h"
#include "platform/os/DataFolder.h"
#include "platform/services/FatalSignals.h"
#include "src/scenes/GameEntry.h"
#include "src/services/IntegrationSettings.h"
#include "src/shell/ShellSettings.h"

namespace fc::app {

namespace {
// Set by SIGINT and SIGTERM; every loop of a session checks it and then runs the quit sequence,
// so records are saved and the exit status is 0. A lock-free atomic is safe to set in a handler.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
void OnSignal(int) { g_stop = true; }

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

#ifdef FUSECRAFT_TEST_HOOKS
// Test builds only: {"cmd":"crash","kind":"segv|abort|overflow"} ends the process by a real
// fault, so tests can read the crash record it leaves.
volatile int g_depthLimit = INT32_MAX;  // read at run time: the recursion is not provably endless
[[gnu::noinline]] int Recurse(int depth) {
  volatile char pad[256];
  pad[0] = static_cast<char>(depth);
  if (depth >= g_depthLimit) return pad[0];
  return Recurse(depth + 1) + pad[0];
}

// A real invalid write, kept from the undefined-behaviour checks of sanitizer builds so it reaches
// the fatal-signal handler as it would in a release build.
[[gnu::noinline]] __attribute__((no_sanitize("undefined"))) void WriteToNowhere() {
  volatile uintptr_t nowhere = 0;
  *reinterpret_cast<volatile int*>(nowhere) = 1;
}

void RegisterCrashCommand(AutomationDriver& driver) {
  driver.Register("crash", [](const AutomationDriver::Json& cmd) -> AutomationDriver::Json {
    const std::string kind = cmd.value("kind", "segv");
    if (kind == "abort") std::abort();
    if (kind == "overflow") return Recurse(0);
    WriteToNowhere();
    return {{"ok", false}};
  });
}
#endif

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}
}  // namespace

std::optional<uint64_t> ParseSeed(const std::string& text, std::string* why) {
  // Digits only: strtoull would take a sign (and wrap "-1" to the largest value) or spaces.
  bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  errno = 0;
  unsigned long long value = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
  if (!digits || errno == ERANGE) {
    *why = "\"" + text + "\" is not an integer from 0 to 18446744073709551615";
    return std::nullopt;
  }
  return static_cast<uint64_t>(value);
}

std::optional<double> ParseSeconds(const std::string& text, std::string* why) {
  char* end = nullptr;
  double value = text.empty() ? NAN : std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != 0 || !std::isfinite(value) || !(value > 0) || value > kMaxSeconds) {
    *why = "\"" + text + "\" is not a number of seconds above 0 and at most " +
           std::to_string(static_cast<int>(kMaxSeconds)) + " (a week)";
    return std::nullopt;
  }
  return value;
}

int RunPlay(const PlayOptions& opt) {
  // One malloc arena for every thread, set before any thread starts. The GL driver's own thread
  // allocates a frame's worth of binned geometry and frees it again each frame; in an arena of
  // its own that memory could never serve the game's thread (nor the game's the driver's), and
  // the process held both high-water marks at once, several MiB more at its peak. The two
  // threads hand work to each other rather than allocate side by side, so sharing one arena's
  // lock costs them nothing measurable.
  mallopt(M_ARENA_MAX, 1);
  InstallStopSignals();
  // In automation runs stdout carries the protocol, so the log goes to stderr and the data folder.
  Log::AddSink(std::make_shared<StderrSink>(opt.automation ? LogLevel::Warning : LogLevel::Info));

  const std::string givenDir = opt.dataDir.empty() ? platform::DefaultDataFolder() : opt.dataDir;
  std::string dataDir = platform::NormalizeDataFolder(givenDir);
  std::string error;
  if (dataDir.empty()) {
    std::fprintf(stderr, "fusecraft: cannot resolve the data folder '%s'\n", givenDir.c_str());
    return 2;
  }
  if (!platform::EnsureDataFolder(dataDir, &error)) {
    std::fprintf(stderr, "fusecraft: %s\n", error.c_str());
    return 2;
  }
  platform::InstallFatalSignalHandlers((std::filesystem::path(dataDir) / "crash.log").string());
  auto fileSink =
      std::make_shared<FileSink>((std::filesystem::path(dataDir) / "fusecraft.log").string());
  if (fileSink->ok())
    Log::AddSink(fileSink);
  else
    Log::Warning("fusecraft: the log is not kept in the data folder: " + fileSink->error());

  if (!opt.assets.empty()) {
    if (!std::filesystem::is_directory(opt.assets)) {
      std::fprintf(stderr, "fusecraft: --assets %s is not a folder\n", opt.assets.c_str());
      return 2;
    }
    Resources::SetRoot(opt.assets);
  }
  // The integration settings have no fallback: without a complete asset the game does not start.
  if (std::string why = game::ISSettings::StartupError(); !why.empty()) {
    std::fprintf(stderr, "fusecraft: %s\n", why.c_str());
    return 2;
  }

  if (!opt.fakeClock.empty()) {
    std::string why;
    auto parsed = DateTime::ParseWithOffset(opt.fakeClock, &why);
    if (!parsed) {
      std::fprintf(stderr, "fusecraft: --fake-clock \"%s\": %s\n", opt.fakeClock.c_str(),
                   why.c_str());
      return 2;
    }
    Clock::Use(std::make_shared<FakeClock>(parsed->first, parsed->second));
  }
  if (!opt.safeArea.empty()) {
    float top = 0.f, bottom = 0.f;
    if (!ParseSafeArea(opt.safeArea, &top, &bottom)) {
      std::fprintf(stderr,
                   "fusecraft: --safe-area %s: expected TOP,BOTTOM in pixels, each 0 to 2000 "
                   "(like 120,90)\n",
                   opt.safeArea.c_str());
      return 2;
    }
    Screen::SetSafeInsets(top, bottom);
  }
  uint64_t seed = opt.seed ? *opt.seed : static_cast<uint64_t>(Clock::UtcNow().Ticks());

  // Automation runs windowed too unless --headless says otherwise (scripts can then take
  // screenshots of what a player sees).
  bool headless = opt.headless;
  int width = 0, height = 0;
  if (!headless && !ParseWindowSize(opt.window, &width, &height)) {
    std::fprintf(stderr,
                 "fusecraft: --window %s: expected WIDTHxHEIGHT, each 64 to 8192 (like 540x960)\n",
                 opt.window.c_str());
    return 2;
  }
  // The transfer library, when a service host is set, loads on a worker after the first
  // picture; without one the first request (if any) loads it.
  std::jthread netLoad;
  // The records' store opens on a worker meanwhile too: a fresh install creates and syncs its
  // file, a wait on the disk. Nothing reads the store before the join below.
  std::unique_ptr<KeyValueStore> store;
  std::string dbPath = (std::filesystem::path(dataDir) / "fusecraft.db").string();
  StoreRecovery recovery;
  std::string storeError;
  std::jthread storeOpen([&] { store = OpenRecovering(dbPath, &recovery, &storeError); });
  std::unique_ptr<GameWindow> window;
  if (!headless) {
    if (!HaveDisplay()) {
      Log::Warning("fusecraft: no display found: running headless");
    } else {
      std::string why;
      // Linked shader programs are kept in the data folder: a later start links none.
      window = GameWindow::Open(width, height, &why,
                                (std::filesystem::path(dataDir) / "program-cache").string());
      if (!window)
        Log::Error("fusecraft: cannot open the game window (" + why + "): running headless");
    }
    headless = !window;
    if (window && !opt.firstPicture.empty())
      window->reportFirstPicture = opt.firstPicture == "bright" ? GameWindow::FirstPicture::Bright
                                                                : GameWindow::FirstPicture::Drawn;
    if (window) window->firstPictureScene = opt.firstPictureScene;
  }

  Engine engine;
  // Without a window nobody sees the frames: what only feeds the picture is not computed.
  engine.SetVisuals(!headless);
  // The random source is the engine's own.
  Random::InitState(seed);
  auto registerCommands = [](AutomationDriver& d) {
    game::RegisterAutomation(d);
#ifdef FUSECRAFT_TEST_HOOKS
    RegisterCrashCommand(d);
#endif
  };
  // Made first in automation runs, so `log` sees every line from the start.
  std::unique_ptr<AutomationDriver> driver;
  if (opt.automation) driver = std::make_unique<AutomationDriver>(engine);
  if (window) {
    // Before the scene is built: what it draws and plays at once goes to the real backends.
    window->Attach(engine);
    engine.Get<AudioSystem>().SetBackend(MakeAudioBackend(false));
    // Clips decode ahead on threads of their own; headless runs keep the probing null backend.
    engine.Get<VideoSystem>().SetBackend(MakeVideoBackend(false));
  }
  if (dataDir != givenDir)
    Log::Info("fusecraft: data folder '" + givenDir + "' is '" + dataDir + "'");
  storeOpen.join();
  game::StoreStart storeStart;
  storeStart.replaced = recovery.damaged && store;
  storeStart.salvaged = recovery.salvaged;
  if (!store) {
    // The player's file is left untouched; this run keeps its records in memory, and the game
    // tells the player that progress is not saved.
    Log::Error("fusecraft: cannot open " + dbPath + " (" + storeError +
               "): progress of this run will not be saved");
    store = std::make_unique<MemoryStore>();
    storeStart.unsaved = "the save file " + dbPath + " cannot be opened (" + storeError + ")";
  }
  auto http = std::make_unique<CurlHttpClient>();
  auto reachability = std::make_unique<DesktopReachability>();
  engine.AddSystem(Phase::Input, [&] { http->Poll(); });

  game::Host host{store.get(), storeStart, http.get(), reachability.get(),
                  dataDir,     headless,   opt.debug};
  game::Install(engine, host);
  if (!opt.services.empty()) {
    if (opt.services.rfind("http://", 0) != 0 && opt.services.rfind("https://", 0) != 0) {
      std::fprintf(stderr, "fusecraft: --services %s: expected an http:// or https:// URL\n",
                   opt.services.c_str());
      return 2;
    }
    game::ShellSettings::Current().ServicesUrl = opt.services;
  }
  if (window && !game::ShellSettings::Current().ServicesUrl.empty())
    window->afterFirstFrame = [&netLoad] {
      netLoad = std::jthread([] { CurlHttpClient::Preload(); });
    };
  std::string scene = opt.scene.empty() ? game::DefaultStartScene() : opt.scene;
  if (!engine.scenes().LoadScene(scene)) {
    std::fprintf(stderr, "fusecraft: no scene named \"%s\"\n", scene.c_str());
    return 2;
  }
  engine.scenes().ProcessFrame();
  Log::Info("fusecraft: started in scene " + scene + " (seed " + std::to_string(seed) + ", data " +
            dataDir + ")");

  if (!opt.screenshot.empty() && !window) {
    std::fprintf(stderr, "fusecraft: --screenshot needs a window (a display, and no --headless)\n");
    return 2;
  }

  if (window) {
    if (!opt.screenshot.empty())
      return window->Screenshot(engine, opt.frames, opt.screenshot, g_stop);
    if (driver) {
      registerCommands(*driver);
      return window->Automate(engine, *driver, g_stop);
    }
    return window->Play(engine, g_stop);
  }

  if (driver) {
    registerCommands(*driver);
    // Lines are read on a thread of their own, so a termination signal ends the session even
    // while no line comes.
    driver->stop = &g_stop;
    auto lines = LineQueue::Read(std::cin);
    std::cout << AutomationDriver::Json{{"ready", true}}.dump() << "\n" << std::flush;
    int status = driver->Serve(*lines, std::cout, nullptr);
    Log::Info("fusecraft: quit after " + std::to_string(engine.time().frameCount) + " frames");
    return status;
  }

  // Headless play: fixed 1/60 s frames. With --seconds, as fast as it can; otherwise paced to
  // the wall clock until interrupted, like a game left running.
  const double frame = 1.0 / 60.0;
  int64_t frames = opt.seconds ? static_cast<int64_t>(*opt.seconds * 60.0 + 0.5) : -1;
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
