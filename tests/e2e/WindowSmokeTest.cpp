// The real renderer under a virtual X server: the game draws a scene into its window and the
// screenshot it writes shows a picture (neither blank nor one flat colour).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/render/Texture.h"
#include "tests/support/GameProcess.h"

extern char** environ;

namespace fc::test {
namespace {

struct RunResult {
  int status = -1;  // exit status; -1 when it had to be killed
  std::string stderrText;
};

// Runs argv (no shell) with stdin from /dev/null and stderr captured; kills it after `timeout`.
// `env` replaces the environment when given.
RunResult Spawn(const std::vector<std::string>& args, const std::string& stderrPath,
                int timeoutSeconds, const std::vector<std::string>* env = nullptr) {
  RunResult r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so a timeout takes down the X server it started too.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env ? *env : std::vector<std::string>{};
  std::vector<char*> envp;
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), env ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return r;

  // Waits on a process file descriptor: the exit wakes us, no polling loop.
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool exited = true;
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    exited = poll(&p, 1, timeoutSeconds * 1000) > 0;
    close(pidfd);
  }
  if (!exited) kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (exited && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  std::ifstream in(stderrPath);
  std::stringstream ss;
  ss << in.rdbuf();
  r.stderrText = ss.str();
  return r;
}

// In CI (CI=true) a display that cannot be had fails the window tests instead of skipping them,
// as it does wherever xvfb-run is installed.
bool InCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

class WindowSmoke : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowSmoke, TheScreenshotShowsAPicture) {
  std::string scene = GetParam();
  std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) {
    const char* why =
        "xvfb-run is not installed (package xvfb): the windowed smoke test cannot run";
    if (InCi()) FAIL() << why << ", and CI=true asks for it";
    GTEST_SKIP() << why;
  }
  TempDir dir;
  std::string png = dir.path() + "/" + scene + ".png";
  std::string errors = dir.path() + "/stderr.txt";
  RunResult r = Spawn(
      {xvfb, "-a", "-s", "-screen 0 1080x1920x24", FUSECRAFT_BINARY, "play", "--scene", scene,
       "--screenshot", png, "--frames", "30", "--data-dir", dir.path() + "/data", "--seed", "5"},
      errors, 90);
  // xvfb-run is installed here, so a virtual display that does not start fails the test.
  ASSERT_EQ(r.stderrText.find("xvfb-run: error"), std::string::npos)
      << "Xvfb cannot start: " << r.stderrText;
  ASSERT_EQ(r.stderrText.find("Xvfb failed to start"), std::string::npos)
      << "Xvfb cannot start: " << r.stderrText;
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_NE(r.stderrText.find("fusecraft: window 540x960"), std::string::npos) << r.stderrText;

  std::string error;
  auto image = Texture::LoadFile(png, &error);
  ASSERT_TRUE(image) << error << "\n" << r.stderrText;
  EXPECT_EQ(image->width(), 540);
  EXPECT_EQ(image->height(), 960);
  // Colours quantised a little, so antialiasing alone cannot make a flat picture look busy.
  std::map<uint32_t, size_t> counts;
  const auto& px = image->pixels();
  size_t dark = 0;
  for (size_t i = 0; i < px.size(); i += 4) {
    uint32_t key =
        uint32_t(px[i] >> 3) << 10 | uint32_t(px[i + 1] >> 3) << 5 | uint32_t(px[i + 2] >> 3);
    ++counts[key];
    if (px[i] < 8 && px[i + 1] < 8 && px[i + 2] < 8) ++dark;
  }
  size_t total = px.size() / 4, most = 0;
  for (auto& [k, n] : counts) most = std::max(most, n);
  EXPECT_GT(counts.size(), 64u) << "too few colours: a blank or flat picture";
  EXPECT_LT(double(most) / double(total), 0.85) << "one colour covers almost all the picture";
  EXPECT_LT(double(dark) / double(total), 0.5) << "mostly black: nothing was drawn";
}

// Linked programs are kept in the data folder: a second start links none and draws the same
// picture; damaged files only mean the programs are compiled again, and rewritten.
TEST(WindowProgramCache, ALaterStartTakesItsProgramsFromTheCacheAndDrawsTheSame) {
  std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) {
    if (InCi()) FAIL() << "xvfb-run is not installed, and CI=true asks for it";
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  }
  TempDir dir;
  const std::string data = dir.path() + "/data", cache = data + "/program-cache";
  auto run = [&](const std::string& name, const std::string& fromCache) {
    const std::string png = dir.path() + "/" + name + ".png";
    RunResult r = Spawn(
        {xvfb, "-a", "-s", "-screen 0 1080x1920x24", FUSECRAFT_BINARY, "play", "--scene",
         "LevelBase", "--screenshot", png, "--frames", "10", "--data-dir", data, "--seed", "5"},
        dir.path() + "/stderr.txt", 90);
    EXPECT_EQ(r.status, 0) << name << "\n" << r.stderrText;
    EXPECT_NE(r.stderrText.find(", " + fromCache + " programs from the cache)"), std::string::npos)
        << name << "\n"
        << r.stderrText;
    std::string error;
    auto image = Texture::LoadFile(png, &error);
    EXPECT_TRUE(image) << name << ": " << error;
    return image ? image->pixels() : std::vector<uint8_t>{};
  };
  auto files = [&] {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cache, ec)) out.push_back(e.path());
    return out;
  };
  const std::vector<uint8_t> first = run("first", "0");
  ASSERT_FALSE(first.empty());
  const auto stored = files();
  ASSERT_EQ(stored.size(), 3u) << "one file per program";
  EXPECT_EQ(run("second", "3"), first);
  for (const auto& f : stored) std::ofstream(f, std::ios::trunc) << "not a program";
  EXPECT_EQ(run("damaged", "0"), first);
  for (const auto& f : files()) EXPECT_GT(std::filesystem::file_size(f), 64u) << f;
}

// Where a display is announced but no window can be made, the game says why in one line and
// plays headless; a window size it cannot use is refused before anything starts.
TEST(WindowFallback, BadDisplaysFallBackToHeadlessAndBadSizesAreRefused) {
  TempDir dir;
  std::string errors = dir.path() + "/stderr.txt";
  std::string data = dir.path() + "/data";
  struct Case {
    std::vector<std::string> args;
    std::string display;
    int status;
    std::string fragment;
  } cases[] = {
      {{"--seconds", "0.1"}, "DISPLAY=:98765", 0, "cannot open the game window"},
      {{"--seconds", "0.1"}, "DISPLAY=", 0, "no display found: running headless"},
      {{"--window", "20x20", "--seconds", "0.1"},
       "DISPLAY=:98765",
       2,
       "--window 20x20: expected WIDTHxHEIGHT"},
      {{"--window", "wide", "--seconds", "0.1"}, "DISPLAY=:98765", 2, "expected WIDTHxHEIGHT"},
      {{"--screenshot", dir.path() + "/x.png"}, "DISPLAY=", 2, "--screenshot needs a window"},
      {{"--safe-area", "120", "--seconds", "0.1"},
       "DISPLAY=",
       2,
       "--safe-area 120: expected TOP,BOTTOM"},
      {{"--safe-area", "-5,90", "--seconds", "0.1"}, "DISPLAY=", 2, "expected TOP,BOTTOM"},
      {{"--safe-area", "120,90", "--seconds", "0.1"}, "DISPLAY=", 0, "no display found"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {FUSECRAFT_BINARY, "play", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> env = {c.display, "PATH=/usr/bin:/bin", "HOME=" + dir.path()};
    // A sanitizer run's settings (its leak suppressions) reach the game too.
    for (char** e = environ; *e; ++e)
      for (const char* keep : {"ASAN_OPTIONS=", "LSAN_OPTIONS=", "UBSAN_OPTIONS="})
        if (std::string(*e).rfind(keep, 0) == 0) env.push_back(*e);
    RunResult r = Spawn(args, errors, 60, &env);
    EXPECT_EQ(r.status, c.status) << c.display << " " << args.back() << "\n" << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.fragment), std::string::npos) << r.stderrText;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.png"));
}

// The loading screen has no world to draw: its frames go straight into the window, and the
// screenshot draws the frame again for itself.
INSTANTIATE_TEST_SUITE_P(Scenes, WindowSmoke, ::testing::Values("Demo", "LevelBase", "Loading"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param);
                         });

}  // namespace
}  // namespace fc::test
