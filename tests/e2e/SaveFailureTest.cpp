// Saving that fails, seen from outside the game: a data folder named with "..", a save file that
// cannot be opened at all, and a disk that fills in the middle of a session (a file-size limit
// on the game's process stands in for a small full disk) and later has room again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kCannotSave = "Your progress cannot be saved right now.";
constexpr const char* kSavingAgain = "Your progress is being saved again.";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const json kReady = {{"ready", true}};
const json kOk = {{"ok", true}};

std::vector<std::string> Args(const std::string& dataDir) {
  return {"play",       "--headless",   "--automation",
          "--data-dir", dataDir,        "--seed",
          "3",          "--fake-clock", "2024-03-05T09:00:00+07:00"};
}

// The alert's text while it is shown, else empty.
std::string Alert(GameProcess& game) {
  const json found = game.Send({{"cmd", "find"}, {"name", "DescText"}});
  for (const auto& o : found.value("objects", json::array()))
    if (o.value("active", false) && o.value("path", "").find("PopupAlert/") != std::string::npos)
      return o.value("text", "");
  return {};
}

TEST(SaveFailureEndToEnd, ADataFolderNamedWithDotsIsNormalisedAndSaves) {
  TempDir dir;
  const std::string odd = "/.." + dir.path() + "/./x//";
  {
    GameProcess game(Args(odd));
    ASSERT_EQ(game.ReadLine(), kReady);
    EXPECT_EQ(Alert(game), "");
    EXPECT_EQ(game.Send({{"cmd", "quit"}}), kOk);
    EXPECT_EQ(game.Wait(), 0);
  }
  EXPECT_TRUE(fs::is_regular_file(dir.path() + "/x/fusecraft.db"));
  EXPECT_NE(ReadFile(dir.path() + "/x/fusecraft.log").find("is '" + dir.path() + "/x'"),
            std::string::npos);
}

TEST(SaveFailureEndToEnd, ASaveFileThatCannotBeOpenedIsToldAtStart) {
  TempDir dir;
  fs::create_directories(dir.path() + "/fusecraft.db");  // a folder where the file should be
  GameProcess game(Args(dir.path()));
  ASSERT_EQ(game.ReadLine(), kReady);
  std::string alert;
  for (int i = 0; i < 20 && alert.empty(); ++i) {
    game.Send({{"cmd", "step"}, {"frames", 10}});
    alert = Alert(game);
  }
  EXPECT_EQ(alert.rfind(kCannotSave, 0), 0u) << alert;
  EXPECT_TRUE(fs::is_directory(dir.path() + "/fusecraft.db")) << "nothing of the player's moved";
  const json log = game.Send({{"cmd", "log"}});
  EXPECT_NE(log.dump().find("cannot open " + dir.path() + "/fusecraft.db"), std::string::npos);
}

// (That the player is told only once while writes keep failing is shown with a failing store in
// the data manager's tests; a real file system gives back room in small steps.)
TEST(SaveFailureEndToEnd, ADiskThatFillsIsToldAndRetriedAndToldAgainWhenItSaves) {
  TempDir dir;
  {  // a first run makes the save file, so the limit below only stops its growth
    GameProcess first(Args(dir.path()));
    ASSERT_EQ(first.ReadLine(), kReady);
    first.Send({{"cmd", "quit"}});
    ASSERT_EQ(first.Wait(), 0);
  }
  // The limit and the ignored signal are what the child starts with; the test's own are put back
  // at once.
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit tight = before;
  // Room for the save file and its shared-memory index, and for a few commits of its journal.
  tight.rlim_cur = 40 * 1024;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tight);
  GameProcess game(Args(dir.path()));
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(game.ReadLine(), kReady);

  // Accepting the consent and playing on writes until the WAL reaches the limit.
  std::string alert;
  int steps = 0;
  for (; steps < 400 && alert.rfind(kCannotSave, 0) != 0; ++steps) {
    game.Send({{"cmd", "step"}, {"frames", 10}});
    game.Send({{"cmd", "tap"}, {"name", "PopupGDPR_BtnAccpet"}});
    game.Send({{"cmd", "tap"}, {"name", "BuyMeleeButton"}});
    game.Send({{"cmd", "drag"}, {"fromCell", 2}, {"toCell", 3}});
    game.Send({{"cmd", "drag"}, {"fromCell", 3}, {"toCell", 2}});
    alert = Alert(game);
  }
  ASSERT_EQ(alert.rfind(kCannotSave, 0), 0u) << "no alert after " << steps << " rounds: " << alert;
  const json state = game.Send({{"cmd", "state"}});
  ASSERT_TRUE(game.Send({{"cmd", "tap"}, {"name", "PopupAlert_BtnOk"}})["ok"]);

  // Room again: the next retry saves, and the player hears of it.
  rlimit roomy = before;
  ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, &roomy, nullptr), 0);
  game.Send({{"cmd", "wait"}, {"seconds", 3}});
  EXPECT_EQ(Alert(game), kSavingAgain);
  const json records = game.Send({{"cmd", "records"}});
  const json user = json::parse(records.value("UserData", ""), nullptr, false);
  ASSERT_TRUE(user.is_object());
  EXPECT_EQ(user["Gem"], state["gem"]) << "the store caught up with the game";
  game.Send({{"cmd", "quit"}});
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
}  // namespace fc::test
