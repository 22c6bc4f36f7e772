// A fresh install over the automation protocol: the consent, the settings popup with music and
// sound switched off, a restart that keeps them off; then a run with --debug that jumps levels
// through the debug popup's typed level, wins the level that brings the rating request, rates
// it three stars, and is never asked again.
#include <gtest/gtest.h>

#include "tests/e2e/PlayerScript.h"

namespace fc::test {
namespace {

using nlohmann::json;

// Fills the board's free cells with level-11 melee units through the debug popup.
void FillBoardWithStrongUnits(Loop& game) {
  ASSERT_TRUE(game.Tap("UIGame_BtnDebug")) << game.lastError;
  ASSERT_EQ(game.Send({{"cmd", "type"}, {"name", "PopupDebug_MeleeLevel"}, {"text", "1"}})["text"],
            "11")
      << "the field was 1: typing appends, and 11 is within its two characters";
  for (int i = 0; i < 12; ++i) game.Tap("PopupDebug_BtnAddMelee");
  game.Tap("PopupUnlockUnit_BtnClose");
  game.Tap("PopupDebug_BtnClose");
}

// Goes to level `number` (counted from 1) by typing it into the debug popup.
json GoToLevel(Loop& game, int number) {
  EXPECT_TRUE(game.Tap("UIGame_BtnDebug")) << game.lastError;
  json typed = game.Send({{"cmd", "type"},
                          {"name", "PopupDebug_InputLevel"},
                          {"text", std::to_string(number)},
                          {"clear", true}});
  EXPECT_EQ(typed["text"], std::to_string(number)) << typed.dump();
  EXPECT_TRUE(game.Tap("PopupDebug_BtnGoto")) << game.lastError;
  return game.WaitForLevel();
}

// Fights the level, collects the victory (the first one spins the wheel, which takes a few
// seconds), and watches for the rating request for `seconds`: whether it came.
bool WinAndWatchForRating(Loop& game, double seconds, json* last = nullptr) {
  FillBoardWithStrongUnits(game);
  game.CloseAds();
  EXPECT_TRUE(game.Tap("FightButton")) << game.lastError;
  json s;
  EXPECT_EQ(game.WaitForOutcome(s), "PopupVictory") << s.dump();
  if (!game.Tap("PopupVictory_skipButton")) {
    EXPECT_TRUE(game.Tap("PopupVictory_moreGemButton")) << game.lastError;
  }
  for (int i = 0; i < seconds * 4; ++i) {
    game.Send({{"cmd", "wait"}, {"seconds", 0.25}});
    json state = game.State();
    if (last) *last = state;
    for (const auto& popup : state["popups"])
      if (popup == "PopupRate") return true;
    game.CloseAds();
  }
  return false;
}

TEST(SettingsEndToEnd, SwitchesSurviveARestartAndTheRatingIsAskedOnce) {
  TempDir dir;
  std::string storedSettings;
  {
    Loop game(dir.path(), "2024-03-05T09:00:00+07:00");
    ASSERT_TRUE(game.Ready());
    ASSERT_TRUE(game.AcceptConsent());
    json s = game.WaitForLevel();
    ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
    EXPECT_EQ(s["settings"], (json{{"music", true},
                                   {"sound", true},
                                   {"vibration", false},
                                   {"musicAudible", true},
                                   {"soundAudible", true}}));
    EXPECT_FALSE(s.contains("fps")) << "a release run shows no frame rate";

    ASSERT_TRUE(game.Tap("UIGame_BtnSetting")) << game.lastError;
    ASSERT_TRUE(game.Tap("PopupSetting_Music")) << game.lastError;
    ASSERT_TRUE(game.Tap("PopupSetting_Sound")) << game.lastError;
    s = game.State();
    EXPECT_EQ(s["settings"], (json{{"music", false},
                                   {"sound", false},
                                   {"vibration", false},
                                   {"musicAudible", false},
                                   {"soundAudible", false}}));
    EXPECT_FALSE(game.Send({{"cmd", "audio"}})["musicPlaying"].get<bool>());
    storedSettings = game.Send({{"cmd", "records"}})["SettingData"];
    auto settings = json::parse(storedSettings);
    EXPECT_EQ(settings["Music"], false);
    EXPECT_EQ(settings["Sound"], false);
    EXPECT_EQ(settings["HasRate"], false);
    EXPECT_EQ(game.Quit(), 0);
  }

  Loop game(dir.path(), "2024-03-05T09:20:00+07:00", {"--debug"});
  ASSERT_TRUE(game.Ready());
  json s = game.WaitForLevel();
  ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
  EXPECT_EQ(s["settings"]["music"], false);
  EXPECT_EQ(s["settings"]["sound"], false);
  EXPECT_EQ(s["settings"]["musicAudible"], false);
  EXPECT_EQ(game.Send({{"cmd", "records"}})["SettingData"], storedSettings) << "the text exact";
  EXPECT_EQ(s.value("fps", ""), "60 fps") << "--debug shows the frame rate";

  // Level 5 is the one whose win brings the rating request (the shipped first offer).
  s = GoToLevel(game, 5);
  ASSERT_EQ(s["level"], 4) << s.dump();
  EXPECT_EQ(s["title"], "Level 5");
  json last;
  ASSERT_TRUE(WinAndWatchForRating(game, 15, &last)) << last.dump();
  ASSERT_TRUE(game.Tap("PopupRate_Star3")) << game.lastError;
  ASSERT_TRUE(game.Tap("PopupRate_BtnRate")) << game.lastError;
  auto settings = json::parse(game.Send({{"cmd", "records"}})["SettingData"].get<std::string>());
  EXPECT_EQ(settings["HasRate"], true);
  s = game.WaitForLevel();
  EXPECT_EQ(s["level"], 5) << s.dump();

  // The next offer would follow the win of level 15: rated, there is none.
  s = GoToLevel(game, 15);
  ASSERT_EQ(s["level"], 14) << s.dump();
  EXPECT_FALSE(WinAndWatchForRating(game, 15)) << "rated: never asked again";
  EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace fc::test
