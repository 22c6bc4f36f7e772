// A fresh install whose ad network has no rewarded ad to show: the result popup's ad spin
// answers with the alert, drawn above the result popup with its OK free to tap; collecting at
// once after it must leave the ad spin working on the next result popup.
#include <gtest/gtest.h>

#include "tests/e2e/PlayerScript.h"

namespace fc::test {
namespace {

// Plays the level on screen up to its result popup: one unit bought when the gems allow, then
// the fight. Returns the popup's name (empty when none came).
std::string FightToResult(Loop& game, json& state) {
  state = game.WaitForLevel();
  if (state["scene"] != "LevelBase") return "";
  if (!game.Tap("BuyMeleeButton")) game.Tap("BuyRangerButton");
  game.CloseAds();
  if (!game.Tap("FightButton")) return "";
  return game.WaitForOutcome(state);
}

// The first object of that name whose path holds `under` (empty: any).
json Find(Loop& game, const std::string& name, const std::string& under = "") {
  json found = game.Send({{"cmd", "find"}, {"name", name}});
  for (const auto& object : found["objects"])
    if (object.value("path", "").find(under) != std::string::npos) return object;
  return json();
}

TEST(ResultPopupAdSpin, WithoutARewardedAdTheAlertIsOnTopAndTheSpinStaysAlive) {
  TempDir dir;
  Loop game(dir.path(), "2024-03-05T09:00:00+07:00");
  ASSERT_TRUE(game.Ready());
  json fill = game.Send({{"cmd", "ads"}, {"fill", {{"interstitial", false}, {"rewarded", false}}}});
  ASSERT_EQ(fill["ok"], true) << fill.dump();
  ASSERT_TRUE(game.AcceptConsent());

  // The very first result pays a free spin, no ad asked for.
  json s;
  std::string popup = FightToResult(game, s);
  ASSERT_FALSE(popup.empty()) << s.dump();
  ASSERT_TRUE(game.Tap(popup + "_moreGemButton")) << game.lastError;

  // The next result: the spin now asks for a rewarded ad, and there is none.
  popup = FightToResult(game, s);
  ASSERT_FALSE(popup.empty()) << s.dump();
  ASSERT_TRUE(game.WaitFor(popup + "_skipButton", 5));
  ASSERT_TRUE(game.Tap(popup + "_moreGemButton")) << game.lastError;
  s = game.State();
  ASSERT_FALSE(s["popups"].empty());
  EXPECT_EQ(s["popups"].back(), "PopupAlert") << s.dump();  // drawn last: on top
  EXPECT_EQ(Find(game, "DescText", "PopupAlert/")["text"],
            "Ads not ready, please try again later!");
  // A tap fails when another element covers the button, so these taps show the alert on top.
  ASSERT_TRUE(game.Tap("PopupAlert_BtnOk")) << game.lastError;
  // Collected within the quarter second the spin's loading look lasts (each tap takes two
  // frames).
  ASSERT_TRUE(game.Tap(popup + "_skipButton")) << game.lastError;

  // The result after: its ad spin takes taps again.
  popup = FightToResult(game, s);
  ASSERT_FALSE(popup.empty()) << s.dump();
  ASSERT_TRUE(game.WaitFor(popup + "_skipButton", 5));
  json spin = Find(game, popup + "_moreGemButton");
  EXPECT_EQ(spin["active"], true) << spin.dump();
  EXPECT_EQ(spin["interactable"], true) << spin.dump();
  ASSERT_TRUE(game.Tap(popup + "_moreGemButton")) << game.lastError;
  EXPECT_EQ(game.State()["popups"].back(), "PopupAlert");
  EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace fc::test
