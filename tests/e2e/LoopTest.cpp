// A fresh install played over the automation protocol, as a QA script would: the first start
// places the two units and pays the first-open gems; levels are fought and paid through the
// victory and defeat popups (the free spin the first time, the collect button after); the next
// level loads with its title; a defeat replays the level; and after quitting, a second start
// resumes the same level, gems and board from the stored records.
#include <gtest/gtest.h>

#include "tests/e2e/PlayerScript.h"

namespace fc::test {
namespace {

using nlohmann::json;

TEST(LoopEndToEnd, FreshInstallPlaysWinsLosesQuitsAndResumes) {
  TempDir dir;
  json before;
  {
    Loop game(dir.path(), "2024-03-05T09:00:00+07:00");
    ASSERT_TRUE(game.Ready());
    ASSERT_TRUE(game.AcceptConsent());

    json s = game.WaitForLevel();
    ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
    EXPECT_EQ(s["level"], 0);
    EXPECT_EQ(s["title"], "Level 1");
    EXPECT_EQ(s["gem"], 5);      // the first-open gift
    EXPECT_EQ(s["players"], 2);  // the first-open units
    EXPECT_EQ(s["scenes"], (json{"DontDestroyOnLoad", "LevelBase"}));

    // Three levels are played: the first two are won with a unit bought each, then the script
    // stops buying, so the enemies outgrow the army and the third level is lost and replayed.
    bool sawDefeat = false, firstPopup = true;
    int victories = 0;
    for (int round = 0; round < 12 && !(victories >= 2 && sawDefeat); ++round) {
      s = game.WaitForLevel();
      ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
      const int level = s["level"];
      const int64_t gems = s["gem"];
      if (victories < 2 && (game.Tap("BuyMeleeButton") || game.Tap("BuyRangerButton"))) {
        json bought = game.State();
        EXPECT_EQ(bought["players"], s["players"].get<int>() + 1);
        EXPECT_LT(bought["gem"].get<int64_t>(), gems);
      }
      game.CloseAds();
      ASSERT_TRUE(game.Tap("FightButton")) << game.lastError;
      const std::string popup = game.WaitForOutcome(s);
      ASSERT_FALSE(popup.empty()) << "no outcome popup at level " << level << ": " << s.dump();
      const bool won = popup == "PopupVictory";
      const int64_t beforePay = s["gem"];
      if (firstPopup) {
        // The very first reward: the wheel spins for free; there is no collect button.
        EXPECT_EQ(
            game.Send({{"cmd", "find"}, {"name", popup + "_skipButton"}})["objects"][0]["active"],
            false);
        ASSERT_TRUE(game.Tap(popup + "_moreGemButton"));
        firstPopup = false;
      } else {
        ASSERT_TRUE(game.Tap(popup + "_skipButton")) << game.lastError;
      }
      s = game.WaitForLevel();
      ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
      EXPECT_GT(s["gem"].get<int64_t>(), beforePay) << popup;
      if (won) {
        ++victories;
        EXPECT_EQ(s["level"], level + 1);
        EXPECT_EQ(s["title"], "Level " + std::to_string(level + 2));
      } else {
        sawDefeat = true;
        EXPECT_EQ(s["level"], level);  // a defeat replays the level
        EXPECT_EQ(s["title"], "Level " + std::to_string(level + 1));
        EXPECT_GE(s["defeatTimes"].get<int>(), 1);
      }
    }
    EXPECT_GE(victories, 2);
    EXPECT_TRUE(sawDefeat) << "no defeat within the rounds played";
    before = game.State();
    json records = game.Send({{"cmd", "records"}});
    ASSERT_EQ(records["ok"], true);
    EXPECT_EQ(game.Quit(), 0);
  }

  Loop game(dir.path(), "2024-03-05T09:30:00+07:00");
  ASSERT_TRUE(game.Ready());
  json s = game.WaitForLevel();
  ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
  EXPECT_EQ(s["level"], before["level"]);
  EXPECT_EQ(s["title"], before["title"]);
  EXPECT_EQ(s["gem"], before["gem"]);
  EXPECT_EQ(s["savedBoard"], before["savedBoard"]);
  EXPECT_EQ(s["board"], before["savedBoard"]);
  json records = game.Send({{"cmd", "records"}});
  ASSERT_EQ(records["ok"], true);
  auto user = json::parse(records["UserData"].get<std::string>());
  auto save = json::parse(records["SaveGameData"].get<std::string>());
  EXPECT_EQ(user["CurrentLevel"], before["level"]);
  EXPECT_EQ(user["Gem"], before["gem"]);
  EXPECT_EQ(user["ReceiveFirstOpenGem"], true);
  EXPECT_EQ(save["receiveFreeSpin"], true);
  EXPECT_EQ(save["Units"], before["savedBoard"]);
  EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace fc::test
