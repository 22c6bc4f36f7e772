// From a fresh install: play to a defeat past the tutorial levels, tap the gift that flies in the
// retry's preparation and collect it after a house ad; quit, come back two hours later and collect
// the offline earnings, paid for 120 whole minutes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/DateTime.h"
#include "tests/e2e/PlayerScript.h"

namespace fc::test {
namespace {

// The offline rate per minute of the level numbered `level` (from 1) in the shipped tables.
int64_t ShippedOfflineRate(int level) {
  std::ifstream in(FUSECRAFT_SOURCE_DIR "/assets/data/FusecraftRSD.json");
  const json asset = json::parse(in, nullptr, false);
  const json sheets = json::parse(asset.value("_cachedJsonData", "{}"), nullptr, false);
  for (const auto& row : sheets["Offline"])
    if (row["Lv"] == level)
      return std::stoll(row["GemPerMinute"].is_string() ? row["GemPerMinute"].get<std::string>()
                                                        : row["GemPerMinute"].dump());
  return -1;
}

// A house ad is watched to the end of its countdown (its reward is earned), then closed.
void WatchHouseAd(Loop& game) {
  for (int i = 0; i < 60; ++i) {
    const json ads = game.Send({{"cmd", "ads"}});
    if (!ads.value("overlayShown", false) || ads["overlay"].value("countdownEnded", false)) break;
    game.Step(30);
  }
  game.CloseAds();
}

TEST(RewardsEndToEnd, TheGiftAfterADefeatAndTheOfflineEarningsTwoHoursLater) {
  TempDir dir;
  std::string quitAt;
  int64_t gemAtQuit = 0;
  {
    Loop game(dir.path(), "2024-03-05T09:00:00+07:00");
    ASSERT_TRUE(game.Ready());
    ASSERT_EQ(
        game.Send({{"cmd", "ads"}, {"fill", {{"interstitial", false}, {"rewarded", true}}}})["ok"],
        true);
    ASSERT_TRUE(game.AcceptConsent());

    // Fights without buying anything until one is lost (the third level's army is too strong).
    json s;
    std::string result;
    for (int fights = 0; fights < 6 && result != "PopupDefeat"; ++fights) {
      s = game.WaitForLevel();
      ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
      // Before any defeat no gift flies.
      EXPECT_EQ(s["luckyReward"]["shown"], false) << s.dump();
      ASSERT_TRUE(game.Tap("FightButton")) << game.lastError;
      result = game.WaitForOutcome(s);
      ASSERT_FALSE(result.empty()) << s.dump();
      ASSERT_TRUE(game.WaitFor(result + "_moreGemButton", 5));
      // The first result spins for free; later ones are collected.
      if (!game.Tap(result + "_skipButton")) {
        ASSERT_TRUE(game.Tap(result + "_moreGemButton")) << game.lastError;
      }
    }
    ASSERT_EQ(result, "PopupDefeat");

    // The retry's preparation: the gift flies with its amount.
    json gift;
    for (int i = 0; i < 40; ++i) {
      game.Step(15);
      game.CloseAds();
      s = game.State();
      gift = s["luckyReward"];
      // On screen, where a finger reaches it.
      if (gift.value("inFlight", false) && s["popups"].empty() && gift.value("x", -1.0) > 100 &&
          gift.value("x", -1.0) < 980)
        break;
    }
    ASSERT_EQ(gift["inFlight"], true) << s.dump();
    const int64_t amount = gift["amount"];
    ASSERT_GT(amount, 0);
    const int64_t gemBefore = s["gem"];
    // A finger on it, where the state says it is.
    ASSERT_EQ(
        game.Send({{"cmd", "touch"}, {"phase", "began"}, {"x", gift["x"]}, {"y", gift["y"]}})["ok"],
        true);
    game.Send({{"cmd", "touch"}, {"phase", "ended"}, {"x", gift["x"]}, {"y", gift["y"]}});
    s = game.State();
    ASSERT_EQ(s["popups"], json::array({"PopupLuckyReward"})) << s.dump();
    EXPECT_EQ(s["luckyReward"]["inFlight"], false);
    ASSERT_TRUE(game.Tap("PopupLuckyReward_collectButton")) << game.lastError;
    WatchHouseAd(game);
    game.Step(120);
    s = game.State();
    EXPECT_EQ(s["gem"], gemBefore + amount) << s.dump();
    EXPECT_EQ(s["luckyReward"]["shown"], false);
    EXPECT_TRUE(s["popups"].empty()) << s.dump();

    gemAtQuit = s["gem"];
    quitAt = game.Send({{"cmd", "clock"}, {"advanceSeconds", 0}})["now"];
    EXPECT_EQ(game.Quit(), 0);
  }

  // Two hours later (and the second it takes to start).
  const auto quit = fc::DateTime::ParseWithOffset(quitAt);
  ASSERT_TRUE(quit);
  const std::string back =
      quit->first.AddMinutes(120).ToIsoString().substr(0, 19) + quitAt.substr(quitAt.size() - 6);
  Loop game(dir.path(), back.c_str());
  ASSERT_TRUE(game.Ready());
  ASSERT_TRUE(game.WaitFor("PopupOfflineEarning_collectButton", 20));
  game.CloseAds();  // the app-open ad of a return
  json s = game.State();
  ASSERT_TRUE(s["offline"].is_object()) << s.dump();
  EXPECT_EQ(s["offline"]["minutes"], 120);
  const int64_t paid = s["offline"]["amount"];
  const int64_t rate = ShippedOfflineRate(s["level"].get<int>() + 1);
  ASSERT_GT(rate, 0);
  EXPECT_EQ(paid, rate * 120);
  EXPECT_EQ(s["gem"], gemAtQuit);
  ASSERT_TRUE(game.Tap("PopupOfflineEarning_collectButton")) << game.lastError;
  s = game.State();
  EXPECT_EQ(s["gem"], gemAtQuit + paid);
  EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace fc::test
