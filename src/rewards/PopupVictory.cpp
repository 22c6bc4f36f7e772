/*
 * Runs the victory popup from opening to payout. Show works out the gems, registers the action
 * that follows the popup, resets the controls and opens it; the player then collects the base
 * amount or spins for a multiple. Both ways disable the buttons and hand the amount to
 * DelayAddGem. GemEarn holds the base amount throughout and Multiply the wheel's result, while the
 * saved receiveFreeSpin flag decides whether a spin is free or needs an ad.
 */
#include "src/rewards/PopupVictory.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/audio/AudioController.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/LevelSceneManager.h"
#include "src/battle/UIGameController.h"
#include "src/crosspromo/CrossPromoContainer.h"
#include "src/crosspromo/ServerCommunication.h"
#include "src/data/BossRsd.h"
#include "src/data/ConfigGame.h"
#include "src/data/GemManager.h"
#include "src/player/DataManager.h"
#include "src/rewards/FortuneWheel.h"
#include "src/services/AnalyticController.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/tutorial/Tutorial.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {

void SetShown(const fc::Ref<fc::Button>& b, bool shown) {
  if (b) b->gameObject()->SetActive(shown);
}

void PlayEffect(const fc::Ref<fc::GameObject>& g) {
  if (!g) return;
  // Setup hides the effects at each opening, so the object has to be active again before its
  // particles can play.
  g->SetActive(true);
  if (auto* particles = g->GetComponent<fc::ParticleSystem>()) particles->Play();
}

}  // namespace

void PopupVictory::Start() {
  PopupFullScreen::Start();
  fc::Ref<PopupVictory> self(this);
  if (skipButton)
    skipButton->onClick.AddListener([self] {
      if (self) self->OnCollect();
    });
  if (moreGemButton)
    moreGemButton->onClick.AddListener([self] {
      if (self) self->OnSpin();
    });
}

int64_t PopupVictory::RewardFor(bool isBossMode) const {
  return isBossMode ? BossRsd::Instance().GetGemWinForLevel()
                    : GemManager::Instance().GetGemWinForLevel();
}

void PopupVictory::SetFinalAction(bool isBossMode) {
  auto* main = MainController();
  if (!main || !main->Popup) return;
  if (!isBossMode) {
    // The action captures nothing and looks the controller up when it runs, so it does not depend
    // on this popup still existing.
    main->Popup->FinalAction = [] {
      auto* m = BaseController::MainController();
      if (m && m->LevelSceneManager) m->LevelSceneManager->WinLevel();
    };
    return;
  }
  main->Popup->FinalAction = RecordBossOfferClosedAndRestart;
}

void PopupVictory::RecordBossOfferClosedAndRestart() {
  // The boss offer of this level does not come back once its fight is over; a level number once
  // is enough, so replays do not grow the saved list without end.
  auto& closed = DataManager::Instance().SaveGameData->bossPopupClosed;
  // The list holds CurrentLevel() + 1, so a current level of 4 is recorded as 5. It is read before
  // the restart below.
  const int32_t n = DataManager::Instance().UserData->CurrentLevel() + 1;
  if (std::find(closed.begin(), closed.end(), n) == closed.end()) closed.push_back(n);
  auto* m = BaseController::MainController();
  if (m && m->LevelSceneManager) m->LevelSceneManager->RestartLevel();
}

// The order matters. Setup fills the popup before it opens, and AfterShow comes last because its
// first-time layout hides the skip button and ad icon that Setup has just shown.
void PopupVictory::Show(bool isBossMode) {
  const int64_t gem = RewardFor(isBossMode);
  SetFinalAction(isBossMode);
  Setup(gem);
  PopupFullScreen::Show();
  AfterShow(isBossMode);
}

void PopupVictory::AfterShow(bool /*isBossMode*/) {
  if (crossPromoContainer) {
    // The same + 1 as in the boss list, so the configured start level is compared with a number
    // one above CurrentLevel().
    const int32_t level = DataManager::Instance().UserData->CurrentLevel() + 1;
    // Without a configured server there is nothing to show: the strip stays hidden.
    crossPromoContainer->SetActive(ConfigGame::Get().EnableCrossPromo &&
                                   level >= ConfigGame::Get().LevelForStartShowCrossPromo &&
                                   ServerCommunication::Configured());
  }
  if (crossPromo) {
    // The handlers get their own copy of the name and so do not touch the popup when they run. The
    // event names are string literals, so keeping a bare pointer to them is fine.
    const std::string position = gameObject()->name();
    auto log = [position](const char* event) {
      return [position, event](const std::string& package) {
        auto* main = BaseController::MainController();
        if (main && main->AnalyticController)
          main->AnalyticController->LogEvent(
              event, {{"cross_icon_position", position}, {"cross_icon_package", package}});
      };
    };
    crossPromo->OnPromoItemShow = log("cross_icon_show");
    crossPromo->OnPromoItemClick = log("cross_icon_click");
  }
  if (fortuneWheel) {
    fc::Ref<PopupVictory> self(this);
    // Previews the payout as the wheel moves: with GemEarn 50, a segment of 3 shows 150. GemEarn
    // itself is not changed, so the next segment multiplies the base again.
    fortuneWheel->OnValueChange = [self](const FortuneWheelConfig* s) {
      if (!self || !s || !self->watchAdsGemText) return;
      self->watchAdsGemText->text = MyFunc::FormatMoney(self->GemEarn * s->multiply);
    };
  }
  // Until the free spin has been used, the player sees no skip button or ad icon and is guided to
  // the spin button.
  if (!DataManager::Instance().SaveGameData->receiveFreeSpin) SetUIFirstTime();
}

void PopupVictory::Setup(int64_t gem) {
  EnableButton();
  if (adIcon) adIcon->SetActive(true);
  if (effect) effect->SetActive(false);
  if (effect2) effect2->SetActive(false);
  if (tutorial) tutorial->SetActive(false);
  if (fortuneWheel) fortuneWheel->isSpining = true;
  // Back to 1 so that a multiplier from an earlier opening does not carry over into GetGemAds.
  Multiply = 1;
  SetUpGem(gem);
}

void PopupVictory::SetUpGem(int64_t gem) {
  GemEarn = gem;
  if (gemEarnInLevelText) gemEarnInLevelText->text = "+" + MyFunc::FormatMoney(gem);
  if (watchAdsGemText) watchAdsGemText->text = MyFunc::FormatMoney(gem);
}

void PopupVictory::ShowEffect() { PlayEffect(effect); }

void PopupVictory::SetUIFirstTime() {
  SetShown(skipButton, false);
  if (adIcon) adIcon->SetActive(false);
  if (!tutorial) return;
  tutorial->SetActive(true);
  if (auto* guide = tutorial->GetComponent<Tutorial>()) guide->Run();
}

void PopupVictory::DisableButton() {
  SetShown(skipButton, false);
  SetShown(moreGemButton, false);
}

void PopupVictory::EnableButton() {
  SetShown(skipButton, true);
  SetShown(moreGemButton, true);
}

void PopupVictory::PlayCoinSound() const {
  if (auto* audio = AudioController::Instance()) audio->PlayOneShot("Audios/CoinCollect", 1.f);
}

void PopupVictory::LogEarn(int64_t amount) const {
  FlowAnalytics::LogEconomyEarn(PosName, "Gem", amount);
}

void PopupVictory::OnCollect() {
  // Done before anything else so that a second tap during the delay cannot pay again.
  DisableButton();
  ShowEffect();
  PlayCoinSound();
  LogEarn(GemEarn);
  auto* main = MainController();
  if (main && main->UIGame) main->UIGame->ShowInterAds("Victory");
  DelayAddGem(kCollectDelay, GemEarn);
}

void PopupVictory::CountUpAndPay(int64_t amount) {
  DisableButton();
  // The label counts from the base amount to the multiplied one in 0.5 seconds, well inside the
  // 1.5 second delay before the payout, so the player sees the final number first.
  MyFunc::TweenNumber(GemEarn, amount, gemEarnInLevelText.Get(), "+", kCountUpTime);
  ShowEffect();
  PlayEffect(effect2);
  PlayCoinSound();
  DelayAddGem(kSpinDelay, amount);
}

void PopupVictory::OnSpin() {
  SaveGameData& save = *DataManager::Instance().SaveGameData;
  auto* main = MainController();
  // The free spin pays straight away, without touching the ad controller.
  if (!save.receiveFreeSpin) {
    // Stop may yield no segment, and a popup may have no wheel; the multiplier is then 1 and the
    // spin pays the base amount.
    auto s = fortuneWheel ? fortuneWheel->Stop() : std::nullopt;
    Multiply = s ? s->multiply : 1;
    const int64_t amount = GetGemAds();
    LogEarn(amount);
    // From now on a spin takes the ad path below, and the next opening keeps the skip button and
    // ad icon.
    save.receiveFreeSpin = true;
    CountUpAndPay(amount);
    return;
  }
  FlowAnalytics::SetAdVideoPositionName("MoreGem");
  if (main && main->UIGame)
    main->UIGame->buttonAdsTrigger =
        moreGemButton ? moreGemButton->gameObject()->GetComponent<ButtonAd>() : nullptr;
  // The multiplier is fixed before the ad is requested and the reward callback reads it through
  // GetGemAds: GemEarn 40 and a segment of 5 pay 200.
  auto s = fortuneWheel ? fortuneWheel->Stop() : std::nullopt;
  Multiply = s ? s->multiply : 1;
  if (!main || !main->AdController) return;
  fc::Ref<PopupVictory> self(this);
  // Logging, disabling the buttons and paying all wait for the reward. Until then this method
  // leaves the buttons as they are, so the plain collect stays available.
  main->AdController->ShowRewardAds([self] {
    if (!self) return;
    const int64_t amount = self->GetGemAds();
    self->LogEarn(amount);
    FlowAnalytics::LogWatchVideoAd("Gem", self->gameObject()->name());
    self->CountUpAndPay(amount);
  });
}

}  // namespace game
