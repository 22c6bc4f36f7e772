// Coming back and bad luck: the offline earnings computed once per app start over a frozen fake
// clock (the floor, whole minutes, the eight-hour cap, a clock set back, a rate of 0, the first
// session), their popup's collect, collect-more and close; and the lucky-reward gift (when it
// flies, once per level start, its tap, its popup's payment and close).
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/battle/GameController.h"
#include "src/data/GemManager.h"
#include "src/rewards/LuckyReward.h"
#include "src/rewards/OfflineProgress.h"
#include "src/rewards/PopupLuckyReward.h"
#include "src/rewards/PopupOfflineEarning.h"
#include "src/rewards/RewardController.h"
#include "src/services/ISCONST.h"
#include "src/shell/PopupAlert.h"
#include "src/util/MyFunc.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

constexpr double kNoLastOffline = -1;  // the record was never stamped

// A second (or later) app start whose last offline stamp lies `awayMinutes` before the start,
// over a clock that stands still, so the time away is exactly what the case says.
struct Offline : ::testing::Test {
  void Start(double awayMinutes, int32_t day = 3, int32_t session = 5) {
    f.reset();  // one run at a time: the app started again
    f = std::make_unique<FlowRun>(store);
    f->run.world().clock().followFrames = false;
    SaveGameData& save = *f->run.Data().SaveGameData;
    save.UserActiveDay = day;
    save.UserActiveSession = session;
    save.LastActiveDateTime = fc::Clock::Today();
    save.LastOfflineDateTime = awayMinutes == kNoLastOffline
                                   ? fc::DateTime::MinValue()
                                   : fc::Clock::Now().AddMinutes(-awayMinutes);
    f->run.Data().SaveGame();
    f->StartGame();
    ASSERT_NE(Context().OfflineProgress.Get(), nullptr);
    popup = f->Popups().PopupOfflineEarning.Get();
    ASSERT_NE(popup, nullptr);
  }
  void AfterASecond() { f->run.Seconds(1.1); }
  int64_t Rate() { return GemManager::Instance().GetOfflineGem(); }
  const std::optional<OfflineProgress::Result>& Last() {
    return Context().OfflineProgress->lastResult();
  }

  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
  PopupOfflineEarning* popup = nullptr;
};

TEST_F(Offline, PaysWholeMinutesFromTheFloorUpToEightHours) {
  struct Case {
    double away;
    std::optional<int32_t> minutes;
  } cases[] = {{29.9, std::nullopt}, {30, 30},   {90.9, 90},           {600, 480},
               {-60, std::nullopt},  {480, 480}, {kNoLastOffline, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    Start(c.away);
    ASSERT_GT(Rate(), 0);
    EXPECT_FALSE(Last());  // 1 s after the start, not before
    EXPECT_FALSE(popup->IsShown());
    AfterASecond();
    EXPECT_TRUE(f->run.log().Contains("LAST OFFLINE: "));
    EXPECT_TRUE(f->run.log().Contains("NOW: "));
    EXPECT_TRUE(f->run.log().Contains("Offline for "));
    if (!c.minutes) {
      EXPECT_FALSE(Last());
      EXPECT_FALSE(popup->IsShown());
      continue;
    }
    ASSERT_TRUE(Last());
    EXPECT_EQ(Last()->minutes, *c.minutes);
    EXPECT_EQ(Last()->amount, Rate() * *c.minutes);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->gemOffline(), Rate() * *c.minutes);
    EXPECT_EQ(popup->gemOfflineText->text, MyFunc::FormatMoney(Rate() * *c.minutes));
    EXPECT_EQ(popup->collectMoreText->text, "COLLECT X2");
    // Once per app start: a return from the background computes nothing.
    f->run.engine().SetPaused(true);
    f->run.engine().SetPaused(false);
    popup->Hide();
    f->run.Seconds(3);
    EXPECT_FALSE(popup->IsShown());
  }
}

TEST_F(Offline, TheFirstSessionOfTheInstallComputesNothingTheSecondDoes) {
  Start(120, 0, 0);  // the start makes it session 1 of day 0
  AfterASecond();
  EXPECT_TRUE(f->run.log().Contains("Day 0 Session 1"));
  EXPECT_TRUE(f->run.log().Contains("First time playing, not calculate"));
  EXPECT_FALSE(f->run.log().Contains("LAST OFFLINE: "));
  EXPECT_FALSE(popup->IsShown());

  Start(120, 0, 1);
  AfterASecond();
  EXPECT_TRUE(f->run.log().Contains("Day 0 Session 2"));
  ASSERT_TRUE(Last());
  EXPECT_EQ(Last()->minutes, 120);
  EXPECT_TRUE(popup->IsShown());
}

TEST_F(Offline, ARateOfZeroShowsNoPopup) {
  Start(120);
  for (const auto& row : GemManager::Instance().OfflineRows()) row->GemPerMinute = "0";
  AfterASecond();
  ASSERT_TRUE(Last());
  EXPECT_EQ(Last()->amount, 0);
  EXPECT_FALSE(popup->IsShown());
}

TEST_F(Offline, CollectPaysThePlainAmountOnce) {
  Start(10);
  const int64_t before = f->run.Data().UserData->Gem();
  popup->Show(1500);
  f->run.Frames(1);
  ASSERT_TRUE(f->run.Tap("PopupOfflineEarning_collectButton").value("ok", false));
  EXPECT_EQ(f->run.Data().UserData->Gem(), before + 1500);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_TRUE(
      f->run.log().Contains("earn_virtual_currency : {source : OfflineEarning; "
                            "virtual_currency_name : Gem; value : 1500"));
}

TEST_F(Offline, CollectMoreAfterTheAdPaysTheMultipliedAmount) {
  Start(10);
  const int64_t before = f->run.Data().UserData->Gem();
  popup->Show(1500);
  f->run.Frames(1);
  // No rewarded ad: the alert, the popup stays and the plain collect still works.
  ASSERT_TRUE(f->run.Tap("PopupOfflineEarning_collectMoreButton").value("ok", false));
  EXPECT_TRUE(f->Shown("PopupAlert"));
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(f->run.Data().UserData->Gem(), before);
  f->Popups().PopupAlert->Hide();
  f->run.Seconds(0.5);  // the ad button's loading look is over

  ISCONST::Get().Debugging.EnableSkipReward = true;  // the reward is granted at once
  ASSERT_TRUE(f->run.Tap("PopupOfflineEarning_collectMoreButton").value("ok", false));
  EXPECT_EQ(f->run.Data().UserData->Gem(), before + 3000);
  EXPECT_EQ(popup->gemOfflineText->text, MyFunc::FormatMoney(3000));
  EXPECT_FALSE(popup->IsShown());
  EXPECT_TRUE(
      f->run.log().Contains("earn_virtual_currency : {source : OfflineEarning; "
                            "virtual_currency_name : Gem; value : 3000"));
}

TEST_F(Offline, CloseForfeitsTheAmount) {
  Start(10);
  const int64_t before = f->run.Data().UserData->Gem();
  popup->Show(1500);
  f->run.Frames(1);
  ASSERT_TRUE(f->run.Tap("PopupOfflineEarning_BtnClose").value("ok", false));
  f->run.Seconds(2);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(f->run.Data().UserData->Gem(), before);
}

// The real level scenes, with a rewarded ad loaded unless a case says otherwise.
struct Lucky : ::testing::Test {
  void Start(int32_t level, bool adLoaded, bool defeated = true) {
    f.reset();
    f = std::make_unique<FlowRun>(store, true);
    if (adLoaded) {
      ASSERT_TRUE(f->houseAds->SetFill({{"rewarded", true}}));
    }
    f->run.Data().UserData->SetCurrentLevel(level);
    f->run.Data().SaveGameData->justDefeated = defeated;
    f->StartGame();
    ISCONST::Get().RemoteConfig.LevelForTutorial = 2;
    ASSERT_TRUE(f->run.Main()->RewardController);
    controller = f->run.Main()->RewardController.Get();
    gift = controller->reward.Get();
    ASSERT_NE(gift, nullptr);
    popup = f->Popups().PopupLuckyReward.Get();
    f->run.Seconds(2);  // the ads load
  }
  bool GiftShown() { return gift->gameObject()->activeInHierarchy(); }

  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
  RewardController* controller = nullptr;
  LuckyReward* gift = nullptr;
  PopupLuckyReward* popup = nullptr;
};

TEST_F(Lucky, FliesOnlyAfterADefeatWithAnAdFromTheConfiguredLevel) {
  struct Case {
    const char* what;
    int32_t level;
    bool adLoaded;
    bool defeated;
    bool flies;
  } cases[] = {{"at LevelForTutorial", 2, true, true, true},
               {"one level below", 1, true, true, false},
               {"no loaded ad", 4, false, true, false},
               {"after a victory", 4, true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.level, c.adLoaded, c.defeated);
    EXPECT_EQ(GiftShown(), c.flies);
    EXPECT_EQ(gift->IsFlying(), c.flies);
    EXPECT_EQ(f->run.log().Contains("===> LuckyReward available"), c.flies);
  }
}

TEST_F(Lucky, FliesAtMostOncePerLevelStart) {
  Start(4, true);
  ASSERT_TRUE(gift->IsFlying());
  EXPECT_GT(gift->gemReceive(), 0);
  const fc::Vec3 start = gift->transform().position();
  f->run.Seconds(2);
  EXPECT_GT(gift->transform().position().x, start.x);  // flies from `from` towards `to`
  // Fight pressed: hidden, and a second defeat of the same level start brings no second gift.
  controller->Stop();
  EXPECT_FALSE(GiftShown());
  f->run.Data().SaveGameData->justDefeated = true;
  f->run.Seconds(2);
  EXPECT_FALSE(GiftShown());
  // The next level start rewinds it, and it flies again.
  controller->CheckAndShowReward();
  EXPECT_FALSE(controller->isShowing);
  f->run.Frames(2);
  EXPECT_TRUE(gift->IsFlying());
  EXPECT_NEAR(gift->transform().position().x, gift->from.x, 0.1f);
}

TEST_F(Lucky, TheFlightCrossesInItsDurationThenRestsAndStartsAgain) {
  Start(4, true);
  controller->CheckAndShowReward();
  f->run.Frames(1);
  ASSERT_TRUE(gift->IsFlying());
  f->run.Seconds(gift->flightDuration / 2);
  EXPECT_NEAR(gift->transform().position().x, (gift->from.x + gift->to.x) / 2, 0.2f);
  f->run.Seconds(gift->flightDuration / 2 + 0.5);
  EXPECT_NEAR(gift->transform().position().x, gift->to.x, 0.05f);  // resting at `to`
  f->run.Seconds(0.6);
  EXPECT_LT(gift->transform().position().x, gift->from.x + 1.f);  // the next wave
}

TEST_F(Lucky, ATapOpensThePopupAndClosingItResumesTheFlight) {
  Start(4, true);
  ASSERT_TRUE(gift->IsFlying());
  fc::Vec3 s;
  ASSERT_TRUE(gift->ScreenPosition(&s));
  // A finger on the gift, as a player's.
  fc::AutomationDriver::Json touch{{"cmd", "touch"}, {"phase", "began"}};
  const fc::Vec2 at = {s.x, s.y};
  touch["x"] = at.x;
  touch["y"] = at.y;
  ASSERT_TRUE(f->run.Driver().Handle(touch).value("ok", false));
  f->run.Driver().Handle({{"cmd", "touch"}, {"phase", "ended"}, {"x", at.x}, {"y", at.y}});
  ASSERT_TRUE(popup->IsShown());
  EXPECT_FALSE(gift->IsFlying());
  EXPECT_EQ(popup->gem(), gift->gemReceive());
  EXPECT_EQ(popup->gemValue->text, MyFunc::FormatMoney(gift->gemReceive()));
  const fc::Vec3 paused = gift->transform().position();
  f->run.Seconds(1);
  EXPECT_EQ(gift->transform().position(), paused);

  const int64_t before = f->run.Data().UserData->Gem();
  ASSERT_TRUE(f->run.Tap("PopupLuckyReward_BtnClose").value("ok", false));
  f->run.Seconds(1);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(f->run.Data().UserData->Gem(), before);
  EXPECT_TRUE(gift->IsFlying());
  EXPECT_GT(gift->transform().position().x, paused.x);
}

TEST_F(Lucky, CollectPaysAfterTheAdHidesTheGiftAndClosesLater) {
  Start(4, true);
  gift->OnTap();
  ASSERT_TRUE(popup->IsShown());
  const int64_t amount = popup->gem();
  const int64_t before = f->run.Data().UserData->Gem();
  ISCONST::Get().Debugging.EnableSkipReward = true;
  ASSERT_TRUE(f->run.Tap("PopupLuckyReward_collectButton").value("ok", false));
  EXPECT_EQ(f->run.Data().UserData->Gem(), before + amount);
  EXPECT_FALSE(GiftShown());
  EXPECT_TRUE(popup->effect->activeInHierarchy());
  EXPECT_FALSE(popup->collectButton->gameObject()->activeInHierarchy());
  f->run.Seconds(1.4);
  EXPECT_TRUE(popup->IsShown());
  f->run.Seconds(0.2);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_FALSE(GiftShown());
}

}  // namespace
}  // namespace game::test
