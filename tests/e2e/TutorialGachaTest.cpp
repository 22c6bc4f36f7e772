// A fresh install played over the automation protocol by following the tutorials' hand: the
// merge tutorial of level 1 (buy, drag onto the twin, fight), the first victory's wheel tutorial,
// then at the gacha level the button's hint, the free spin with its tutorial and a Claim of gems,
// and a later spin paid by a rewarded ad of the house-ad network. The assets are a copy whose
// configuration shows the gacha from level 2 with gem prizes only, as a designer tuning the
// tables would set it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The shipped assets with the gacha from level 2 and every prize a gem prize.
std::string TunedAssets(const std::string& dir) {
  const fs::path root = fs::path(dir) / "assets";
  fs::copy(FUSECRAFT_SOURCE_DIR "/assets", root, fs::copy_options::recursive);
  const fs::path configPath = root / "config" / "GameConfig.json";
  json config = json::parse(std::ifstream(configPath));
  config["levelStartShowGacha"] = 2;
  json prizes = json::array();
  for (int i = 0; i < 12; ++i)
    prizes.push_back({{"reward", i % 3 == 0 ? "CoinX3" : "Coin"}, {"weight", 10}});
  config["gachaRewards"] = prizes;
  std::ofstream(configPath) << config.dump(2);
  return root.string();
}

class Player {
 public:
  Player(const std::string& dataDir, const std::string& assets)
      : game_({"play", "--headless", "--automation", "--data-dir", dataDir, "--assets", assets,
               "--seed", "5", "--fake-clock", "2024-03-05T09:00:00+07:00"}) {}

  json Send(const json& cmd) { return game_.Send(cmd); }
  json State() { return Send({{"cmd", "state"}}); }
  bool Ready() { return game_.ReadLine() == json{{"ready", true}}; }
  bool Tap(const std::string& name) {
    json answer = Send({{"cmd", "tap"}, {"name", name}});
    last = answer.dump();
    return answer["ok"] == true;
  }
  void Step(int frames) { Send({{"cmd", "step"}, {"frames", frames}}); }
  // Steps until `done` holds for the state (at most `seconds`); answers the last state.
  template <class F>
  json Until(F done, double seconds = 20) {
    json s = State();
    for (int i = 0; i < seconds * 4 && !done(s); ++i) {
      Step(15);
      s = State();
    }
    return s;
  }
  // The running tutorial's hand once it points (or null after `seconds`).
  json Hand(int id, double seconds = 10) {
    json s = Until(
        [id](const json& st) {
          return st["tutorial"].is_object() && st["tutorial"]["id"] == id &&
                 st["tutorial"]["hand"].is_object();
        },
        seconds);
    return s["tutorial"].is_object() ? s["tutorial"]["hand"] : json();
  }
  // Popups a step brings up on its own (the unlock of a new unit level) are closed by their
  // close button, as a player would.
  void ClosePopups() {
    // A copy: the state answer is a temporary that would end before the loop.
    const json popups = State()["popups"];
    for (const auto& popup : popups) Tap(popup.get<std::string>() + "_BtnClose");
    Tap("PopupUnlockUnit_BtnClose");
  }
  // A rewarded ad watched to the end of its countdown, then closed: true once it has paid.
  bool WatchAd() {
    for (int i = 0; i < 120; ++i) {
      json ads = Send({{"cmd", "ads"}});
      if (ads["overlay"].is_object() && ads["overlay"].value("countdownEnded", false))
        return Tap("AdCloseButton");
      Step(30);
    }
    return false;
  }
  std::string last;

 private:
  GameProcess game_;
};

TEST(TutorialGachaEndToEnd, FreshInstallFollowsTheHandThroughMergeWheelAndGacha) {
  TempDir dir;
  Player game(dir.path() + "/data", TunedAssets(dir.path()));
  ASSERT_TRUE(game.Ready());
  game.Send(
      {{"cmd", "ads"}, {"fill", {{"interstitial", false}, {"rewarded", true}, {"openAd", false}}}});
  ASSERT_TRUE(
      game.Send({{"cmd", "waitFor"}, {"name", "PopupGDPR_BtnAccpet"}, {"timeout", 5}})["ok"] ==
      true);
  ASSERT_TRUE(game.Tap("PopupGDPR_BtnAccpet"));

  // Level 1: the merge tutorial, step by step where the hand points.
  json hand = game.Hand(0, 20);
  ASSERT_TRUE(hand.is_object()) << game.State().dump();
  EXPECT_EQ(game.State()["tutorial"]["step"], 0);
  ASSERT_EQ(hand["gesture"], "tap");
  EXPECT_EQ(hand["shown"], true);
  ASSERT_TRUE(game.Tap(hand["button"])) << game.last;
  hand = game.Hand(0);
  ASSERT_EQ(hand["gesture"], "drag") << hand.dump();
  json s = game.State();
  const std::string from = std::to_string(hand["fromCell"].get<int>());
  const std::string to = std::to_string(hand["toCell"].get<int>());
  EXPECT_EQ(s["board"][from]["level"], 0);
  EXPECT_EQ(s["board"][to]["level"], 0);
  ASSERT_EQ(
      game.Send(
          {{"cmd", "drag"}, {"fromCell", hand["fromCell"]}, {"toCell", hand["toCell"]}})["ok"],
      true);
  s = game.State();
  EXPECT_EQ(s["board"][to]["level"], 1) << "merged";
  hand = game.Hand(0);
  ASSERT_EQ(hand["button"], "FightButton");
  // The first level-1 Ranger opens its unlock popup over the board: it is closed first.
  bool fought = false;
  for (int i = 0; i < 20 && !fought; ++i) {
    game.ClosePopups();
    fought = game.Tap("FightButton");
    if (!fought) game.Step(15);
  }
  ASSERT_TRUE(fought) << game.last;
  EXPECT_TRUE(game.State()["tutorial"].is_null()) << "the merge tutorial is over";

  // The first victory: the wheel tutorial points at the spin once the arrow has been at the
  // centre (or 4 s have passed).
  s = game.Until(
      [](const json& st) { return !st["popups"].empty() && st["popups"].back() == "PopupVictory"; },
      90);
  ASSERT_EQ(s["popups"].back(), "PopupVictory") << s.dump();
  hand = game.Hand(100000);
  ASSERT_TRUE(hand.is_object()) << game.State().dump();
  EXPECT_EQ(hand["button"], "PopupVictory_moreGemButton");
  ASSERT_TRUE(game.Tap("PopupVictory_moreGemButton")) << game.last;

  // Level 2 shows the gacha button with its hint while the free draw is unused.
  s = game.Until(
      [](const json& st) {
        return st["level"] == 1 && st["scene"] == "LevelBase" && st["popups"].empty();
      },
      30);
  ASSERT_EQ(s["level"], 1) << s.dump();
  hand = game.Hand(100002);
  ASSERT_TRUE(hand.is_object()) << game.State().dump();
  EXPECT_EQ(hand["button"], "UIGame_BtnGacha");
  EXPECT_EQ(game.Send({{"cmd", "find"}, {"name", "UIGame_GachaHint"}})["objects"][0]["active"],
            true);
  ASSERT_TRUE(game.Tap("UIGame_BtnGacha")) << game.last;

  // The free spin, guided by the gacha's tutorial.
  s = game.State();
  ASSERT_EQ(s["gacha"]["view"], "track") << s.dump();
  EXPECT_EQ(s["gacha"]["receiveFreeGacha"], false);
  EXPECT_EQ(s["gacha"]["prizes"].size(), 12u);
  hand = game.Hand(100001);
  ASSERT_EQ(hand["button"], "PopupGacha_btnSpin");
  ASSERT_TRUE(game.Tap("PopupGacha_btnSpin")) << game.last;
  s = game.State();
  EXPECT_EQ(s["gacha"]["view"], "spinning");
  EXPECT_EQ(s["gacha"]["receiveFreeGacha"], true);
  EXPECT_EQ(game.Send({{"cmd", "audio"}})["loops"], json::array({"Audios/FortuneWheel"}))
      << "the light's loop";
  s = game.Until([](const json& st) { return st["gacha"]["view"] == "result"; }, 10);
  ASSERT_EQ(s["gacha"]["view"], "result") << s.dump();
  const int64_t prize = s["gacha"]["result"]["value"];
  const int64_t before = s["gem"];
  EXPECT_EQ(s["gacha"]["result"]["type"], "gem");
  EXPECT_EQ(game.Send({{"cmd", "audio"}})["loops"], json::array())
      << "the loop stops with the light";
  EXPECT_GT(prize, 0);
  EXPECT_EQ(game.Hand(100001)["button"], "PopupGacha_btnClaim");
  ASSERT_TRUE(game.Tap("PopupGacha_btnClaim")) << game.last;
  game.Step(90);
  s = game.State();
  EXPECT_EQ(s["gem"].get<int64_t>(), before + prize);
  EXPECT_EQ(s["gacha"]["view"], "hidden");
  EXPECT_TRUE(s["tutorial"].is_null()) << s.dump();

  // A later spin costs a rewarded ad: the house ad plays to its end, then the light runs.
  ASSERT_TRUE(game.Tap("UIGame_BtnGacha")) << game.last;
  s = game.State();
  EXPECT_EQ(game.Send({{"cmd", "find"}, {"name", "PopupGacha_btnSpin"}})["objects"][0]["active"],
            false);
  game.Until(
      [&](const json&) {
        return game.Send({{"cmd", "ads"}}).value("rewardedReady", false);
      },
      30);
  ASSERT_TRUE(game.Tap("PopupGacha_btnSpinAd")) << game.last;
  ASSERT_TRUE(game.WatchAd()) << "the rewarded ad plays to its end";
  s = game.Until([](const json& st) { return st["gacha"]["view"] == "result"; }, 15);
  ASSERT_EQ(s["gacha"]["view"], "result") << s.dump();
  const int64_t prize2 = s["gacha"]["result"]["value"];
  const int64_t before2 = s["gem"];
  ASSERT_TRUE(game.Tap("PopupGacha_btnClaim")) << game.last;
  game.Step(90);
  EXPECT_EQ(game.State()["gem"].get<int64_t>(), before2 + prize2);
  game.Send({{"cmd", "quit"}});
}

}  // namespace
}  // namespace fc::test
