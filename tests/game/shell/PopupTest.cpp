// The popup framework: showing and hiding with their hooks, the close button and its
// interstitial rule, the payment chain, the appear animation, the loading indicator's
// auto-hide, the alert and its texts, the hint pages and the boss offer.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "src/audio/PopupRate.h"
#include "src/rewards/PopupFreeUnit.h"
#include "src/rewards/PopupOffer.h"
#include "src/rewards/PopupUnlockUnit.h"
#include "src/rewards/PopupVictory.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupBoss.h"
#include "src/shell/PopupHint.h"
#include "src/shell/PopupLoading.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

// Each test starts in the "Game" scene with the popups brought along from "Loading" and a counting
// HUD in place.
class Popups : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<ShellRun>(store_);
    run_->Data().UserData->SetWaitAcceptGDPR(false);
    main_ = &run_->StartLoading();
    // Time for "Loading" to be replaced by "Game". Objects made before that change would go away
    // with the old scene unless they were persistent.
    run_->Seconds(0.5);
    ASSERT_TRUE(run_->SceneLoaded("Game"));  // what a test makes now stays
    hud_ = run_->AddHud();
    run_->Frames(1);
  }
  PopupController& Registry() { return run_->Popups(); }

  // Declared before the run so that it is destroyed after it; the run holds a pointer to the store
  // for its whole life.
  fc::MemoryStore store_;
  std::unique_ptr<ShellRun> run_;
  // This and the HUD pointer are not owned here. Both objects belong to the engine inside the run
  // and end with it.
  MainController* main_ = nullptr;
  CountingHud* hud_ = nullptr;
};

TEST_F(Popups, EveryFieldOfTheRegistryIsAHiddenPopup) {
  PopupController& r = Registry();
  // One joined condition, so a failure says that some field is unset but not which one.
  EXPECT_TRUE(r.PopupSetting && r.PopupRate && r.PopupUpdateNewVersion && r.PopupNoInternet &&
              r.PopupLoading && r.PopupAlert && r.PopupDebug && r.PopupVictory && r.PopupDefeat &&
              r.PopupUnlockUnit && r.PopupCollection && r.PopupLuckyReward &&
              r.PopupOfflineEarning && r.PopupFreeUnit && r.PopupOffer && r.PopupBoss &&
              r.PopupGacha);
  EXPECT_TRUE(r.ShownPopupNames().empty());
  EXPECT_TRUE(r.PopupQueue.empty());
  EXPECT_EQ(main_->Popup.Get(), &r);
}

// Hide and HideAll differ on purpose here: only Hide runs HideCallback, so work placed in that
// hook doesn't happen when everything is cleared at once.
TEST_F(Popups, ShowPunchesHideRunsItsHookHideAllDoesNot) {
  PopupAlert& alert = *Registry().PopupAlert;
  int hidden = 0;
  alert.HideCallback = [&] { ++hidden; };
  alert.Show("Hello");
  EXPECT_TRUE(alert.IsShown());
  run_->Seconds(0.05);
  EXPECT_NE(alert.MainObj->transform().localScale().x, 1.f);  // mid-punch
  // 0.45 s after Show the punch is over, and the scale must be back at exactly 1, or repeated
  // shows would leave the popup at a wrong size.
  run_->Seconds(0.4);
  EXPECT_FLOAT_EQ(alert.MainObj->transform().localScale().x, 1.f);

  alert.Hide();
  EXPECT_FALSE(alert.IsShown());
  EXPECT_EQ(hidden, 1);

  alert.Show("Again");
  Registry().PopupBoss->Show();
  // The names run from bottom to top. The alert was shown first but is still listed last.
  EXPECT_EQ(Registry().ShownPopupNames(), (std::vector<std::string>{"PopupBoss", "PopupAlert"}));
  Registry().HideAll();
  EXPECT_TRUE(Registry().ShownPopupNames().empty());
  EXPECT_EQ(hidden, 1);  // HideAll runs no hook
}

// The order matters to callbacks: CloseCallback still finds the popup shown, and HideCallback
// follows. The interstitial depends on the remote setting, so both values are tried.
TEST_F(Popups, CloseButtonRunsCloseCallbackThenHidesAndMayAskForAnInterstitial) {
  for (bool interOnClose : {false, true}) {
    SCOPED_TRACE(interOnClose);
    ISCONST::Get().RemoteConfig.ShowInterWhenClickButton = interOnClose;
    // Both rounds share one HUD, so the requests of the round before must go first.
    hud_->interstitials.clear();
    PopupBoss& boss = *Registry().PopupBoss;
    boss.Show();
    run_->Frames(1);  // wired before its first frame
    std::vector<std::string> order;
    // CloseCallback is a list, so this adds to what is there instead of replacing it.
    boss.CloseCallback.push_back(
        [&] { order.push_back(boss.IsShown() ? "closed while shown" : "?"); });
    boss.HideCallback = [&] { order.push_back("hidden"); };
    // A reply without an "ok" entry reads as false, so a button that isn't found fails here too.
    ASSERT_TRUE(run_->Tap("PopupBoss_BtnClose").value("ok", false));
    EXPECT_EQ(order, (std::vector<std::string>{"closed while shown", "hidden"}));
    EXPECT_FALSE(boss.IsShown());
    if (interOnClose)
      EXPECT_EQ(hud_->interstitials, (std::vector<std::string>{"ClosePopupBoss"}));
    else
      EXPECT_TRUE(hud_->interstitials.empty());
    // Both callbacks refer to variables of this round and would dangle in the next one. Only the
    // entry added above is taken off the list.
    boss.CloseCallback.pop_back();
    boss.HideCallback = nullptr;
  }
}

TEST_F(Popups, AlertShowsItsMessageAndNeverAsksForAnInterstitial) {
  // Switched on so that the empty list at the end shows the alert's own exemption and not just a
  // disabled setting.
  ISCONST::Get().RemoteConfig.ShowInterWhenClickButton = true;
  PopupAlert& alert = *Registry().PopupAlert;
  for (const char* button : {"PopupAlert_BtnOk", "PopupAlert_BtnClose"}) {
    alert.Show(PopupAlert::kNotEnoughMoney);
    EXPECT_EQ(alert.DescText->text, "Not enough money");
    run_->Frames(1);
    ASSERT_TRUE(run_->Tap(button).value("ok", false)) << button;
    EXPECT_FALSE(alert.IsShown()) << button;
  }
  EXPECT_TRUE(hud_->interstitials.empty());
}

// Popups fall into two layers. Within each layer the latest shown is on top, and the alert and the
// loading indicator form the upper layer whatever the order of the calls.
TEST_F(Popups, StackByShowOrderWithTheAlertAndTheLoadingIndicatorAlwaysOnTop) {
  PopupController& r = Registry();
  using Names = std::vector<std::string>;
  // Bottom to top, as they are drawn. A full-screen popup shown after the alert stays under it,
  // so the alert's OK is not covered.
  r.PopupAlert->Show(PopupAlert::kAdsNotReady);
  r.PopupBoss->Show();
  r.PopupUnlockUnit->Show();
  EXPECT_EQ(r.ShownPopupNames(), (Names{"PopupBoss", "PopupUnlockUnit", "PopupAlert"}));
  run_->Frames(1);
  // The tap goes through the event system, so it succeeds only if nothing drawn above the button
  // takes it.
  auto tap = run_->Tap("PopupAlert_BtnOk");
  EXPECT_TRUE(tap.value("ok", false)) << tap.dump();
  EXPECT_FALSE(r.PopupAlert->IsShown());

  // Popups opened later by timers (the rating, the free unit) go above what is shown; showing
  // one again brings it to the top.
  r.PopupRate->Show();
  // The free unit's own Show asks for a level battle first; the stacking is the base's.
  r.PopupFreeUnit->PopupBase::Show();
  // The boss popup has been shown since the start and was at the bottom. A second Show moves it
  // above the unlock, rate and free unit popups without listing it twice.
  r.PopupBoss->Show();
  EXPECT_EQ(r.ShownPopupNames(),
            (Names{"PopupUnlockUnit", "PopupRate", "PopupFreeUnit", "PopupBoss"}));
  // Between the two that stay on top, the last shown is above.
  r.PopupLoading->Show();
  r.PopupAlert->Show(PopupAlert::kNoMoreSpace);
  // Shown after the loading indicator and the alert, yet it goes below both.
  r.PopupOffer->Show();
  EXPECT_EQ(r.ShownPopupNames(), (Names{"PopupUnlockUnit", "PopupRate", "PopupFreeUnit",
                                        "PopupBoss", "PopupOffer", "PopupLoading", "PopupAlert"}));
  // The same rule inside the upper layer: showing the indicator again lifts it over the alert,
  // which becomes second from the top.
  r.PopupLoading->Show();
  EXPECT_EQ(r.ShownPopupNames().back(), "PopupLoading");
  EXPECT_EQ(r.ShownPopupNames().end()[-2], "PopupAlert");
}

// Compares the characters, not the pointers, so any change of wording has to be repeated here.
TEST(AlertTexts, AreTheGamesFixedMessages) {
  EXPECT_STREQ(PopupAlert::kAdsNotReady, "Ads not ready, please try again later!");
  EXPECT_STREQ(PopupAlert::kNotEnoughMoney, "Not enough money");
  EXPECT_STREQ(PopupAlert::kNoMoreSpace, "No more space left");
  EXPECT_STREQ(PopupAlert::kCantCreateUnit, "Can't create unit");
  EXPECT_STREQ(PopupAlert::kCantReceiveFreeUnit, "Can't receive free unit");
  EXPECT_STREQ(PopupAlert::kCantBuyMoreUnit, "Can't buy more unit");
}

// The chain: DelayAddGem waits, pays and updates the HUD's gem box, then the registry shows the
// oldest queued popup. Each ProcessNext shows one more, and once the queue is empty it runs
// FinalAction instead.
TEST_F(Popups, PaymentChainPaysThenShowsTheQueueThenRunsTheFinalActionEachTime) {
  PopupController& r = Registry();
  UserData& user = *run_->Data().UserData;
  user.SetGem(100);
  int finals = 0;
  r.FinalAction = [&] { ++finals; };
  r.PopupQueue.push_back(fc::Ref<PopupFullScreen>(r.PopupUnlockUnit.Get()));
  r.PopupQueue.push_back(fc::Ref<PopupFullScreen>(r.PopupOffer.Get()));

  PopupVictory& victory = *r.PopupVictory;
  // Shown before the payment starts, because the payment lives only as long as its popup stays
  // shown.
  victory.Show();
  victory.DelayAddGem(1.f, 50);
  // With a delay of 1 s, nothing may have changed at 0.9 s. At 1.1 s the balance is 100 + 50 = 150
  // and the gem box has been updated once.
  run_->Seconds(0.9);
  EXPECT_EQ(user.Gem(), 100);
  EXPECT_EQ(hud_->gemBoxUpdates, 0);
  run_->Seconds(0.2);
  EXPECT_EQ(user.Gem(), 150);
  EXPECT_EQ(hud_->gemBoxUpdates, 1);
  EXPECT_TRUE(r.PopupUnlockUnit->IsShown());  // the oldest queued first
  EXPECT_FALSE(r.PopupOffer->IsShown());
  EXPECT_EQ(finals, 0);

  r.ProcessNext();
  EXPECT_TRUE(r.PopupOffer->IsShown());
  EXPECT_EQ(finals, 0);
  r.ProcessNext();
  EXPECT_EQ(finals, 1);
  r.ProcessNext();  // not cleared after it ran
  EXPECT_EQ(finals, 2);

  // The action refers to a local counter and the registry outlives this test body, so it is
  // cleared here. That also covers the case with no action set.
  r.FinalAction = nullptr;
  r.ProcessNext();  // nothing to show, nothing to run
  EXPECT_EQ(finals, 2);
}

// Hiding drops the payment altogether. It is neither paid early nor made up later, so code that
// hides a paying popup gives up the gems.
TEST_F(Popups, HidingThePayingPopupCancelsItsPayment) {
  UserData& user = *run_->Data().UserData;
  user.SetGem(0);
  PopupVictory& victory = *Registry().PopupVictory;
  victory.Show();
  victory.DelayAddGem(1.f, 50);
  victory.Hide();
  // Twice the delay, so a payment that was merely late would show up.
  run_->Seconds(2);
  EXPECT_EQ(user.Gem(), 0);
}

TEST_F(Popups, FullScreenPopupsAppearWithTheirAnimation) {
  PopupVictory& victory = *Registry().PopupVictory;
  victory.Show();
  auto* animator = victory.gameObject()->GetComponentInChildren<fc::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, PopupFullScreen::kAppearState);
  auto* group = victory.MainObj->GetComponent<fc::CanvasGroup>();
  // No frame has run since Show. The group must already be faint, or the popup would flash at full
  // strength before its animation.
  EXPECT_LT(group->alpha, 0.5f);
  run_->Seconds(0.6);
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");

  // Without an animator a full-screen popup simply shows.
  auto* plain = fc::GameObject::Create("PlainFullScreen", Registry().gameObject());
  // Inactive first, as the registry's popups are, so that being shown afterwards is the work of
  // Show.
  plain->SetActive(false);
  auto* popup = plain->AddComponent<PopupFullScreen>();
  popup->Show();
  EXPECT_TRUE(popup->IsShown());
}

TEST_F(Popups, LoadingIndicatorHidesTenSecondsAfterItsLatestShow) {
  PopupLoading& loading = *Registry().PopupLoading;
  loading.Show();
  run_->Seconds(9.9);
  EXPECT_TRUE(loading.IsShown());
  run_->Seconds(0.2);
  EXPECT_FALSE(loading.IsShown());

  // A second Show restarts the ten seconds. The indicator is still there 15.9 s after the first
  // Show and 9.9 s after the second, and gone at 10.1 s after the second.
  loading.Show();
  run_->Seconds(6);
  loading.Show();
  run_->Seconds(9.9);
  EXPECT_TRUE(loading.IsShown());  // 15.9 s after the first show
  run_->Seconds(0.2);
  EXPECT_FALSE(loading.IsShown());
}

TEST_F(Popups, HintPagesShowOnlyTheButtonsThatLeadSomewhere) {
  auto* hintObj = Registry().gameObject()->FindChild("PopupHint");
  ASSERT_NE(hintObj, nullptr);
  auto* hint = hintObj->GetComponent<PopupHint>();
  hint->Show();
  run_->Frames(1);
  // Pages count from 0, so 2 is the last one and has no next button.
  ASSERT_EQ(hint->scrollSnap->pageCount(), 3);
  struct Case {
    int page;
    // Goes forward and then back, so each button is seen both disappearing and returning.
    bool previous, next;
  } cases[] = {
      {0, false, true}, {1, true, true}, {2, true, false}, {1, true, true}, {0, false, true}};
  EXPECT_FALSE(hint->btnPrevious->gameObject()->activeSelf());  // right from the start
  for (const auto& c : cases) {
    hint->scrollSnap->GoToPage(c.page, false);
    run_->Frames(1);
    EXPECT_EQ(hint->btnPrevious->gameObject()->activeSelf(), c.previous) << c.page;
    EXPECT_EQ(hint->btnNext->gameObject()->activeSelf(), c.next) << c.page;
  }
  ASSERT_TRUE(run_->Tap("PopupHint_btnNext").value("ok", false));
  // Unlike the direct jumps above, a tap is given half a second to bring the new page in.
  run_->Seconds(0.5);
  EXPECT_EQ(hint->scrollSnap->currentPage(), 1);
  ASSERT_TRUE(run_->Tap("PopupHint_btnPrevious").value("ok", false));
  run_->Seconds(0.5);
  EXPECT_EQ(hint->scrollSnap->currentPage(), 0);
}

TEST_F(Popups, BossOfferPlaysTheBossOrRecordsTheLevelWhenClosed) {
  // Stands in for the level flow, so that playing the boss raises a counter instead of loading a
  // level.
  auto* flow = fc::GameObject::Create("LevelSceneManager")->AddComponent<CountingFlow>();
  // Without this link the boss popup's request would not reach the counter.
  ASSERT_EQ(main_->LevelSceneManager.Get(), flow);
  run_->Data().UserData->SetCurrentLevel(4);
  PopupBoss& boss = *Registry().PopupBoss;
  // Closed twice on the same level to show that the level is recorded once. Current level 4 is
  // recorded as 5, one higher than the stored value.
  for (int i = 0; i < 2; ++i) {
    boss.Show();
    run_->Frames(1);
    ASSERT_TRUE(run_->Tap("PopupBoss_BtnClose").value("ok", false));
  }
  EXPECT_EQ(run_->Data().SaveGameData->bossPopupClosed, std::vector<int32_t>{5});
  EXPECT_EQ(flow->bossLoads, 0);

  boss.Show();
  run_->Frames(1);
  ASSERT_TRUE(run_->Tap("PopupBoss_btnPlay").value("ok", false));
  EXPECT_EQ(flow->bossLoads, 1);
  EXPECT_FALSE(boss.IsShown());
}

}  // namespace
}  // namespace game::test
