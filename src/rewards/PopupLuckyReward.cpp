/*
 * Offers a gem gift in exchange for a rewarded ad. Show stores the amount and resets the view,
 * OnCollect requests the ad, and only the ad's reward callback reaches Pay. Pay credits the gems,
 * stops the gift through RewardController, swaps the button for the effect and schedules the hide.
 */
#include "src/rewards/PopupLuckyReward.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/audio/AudioController.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/GameController.h"
#include "src/battle/UIGameController.h"
#include "src/rewards/RewardController.h"
#include "src/shell/MainController.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {
// Shared by the ad position and both analytics entries, so they report the same name.
constexpr const char* kPosName = "LuckyReward";
}

void PopupLuckyReward::Start() {
  PopupBase::Start();
  fc::Ref<PopupLuckyReward> self(this);
  if (collectButton)
    collectButton->onClick.AddListener([self] {
      if (self) self->OnCollect();
    });
}

void PopupLuckyReward::Show(int64_t gem) {
  // Kept as a number because Pay credits this value; the label holds only formatted text.
  _gemValue = gem;
  if (gemValue) gemValue->text = MyFunc::FormatMoney(gem);
  // Undoes what Pay leaves behind, the effect on and the button off, so the popup can be shown
  // again.
  if (effect) effect->SetActive(false);
  if (collectButton) collectButton->gameObject()->SetActive(true);
  PopupBase::Show();
}

void PopupLuckyReward::OnCollect() {
  auto* main = MainController();
  FlowAnalytics::SetAdVideoPositionName(kPosName);
  if (main && main->UIGame)
    main->UIGame->buttonAdsTrigger =
        collectButton ? collectButton->gameObject()->GetComponent<ButtonAd>() : nullptr;
  // Without an ad controller the press ends here and nothing is paid.
  if (!main || !main->AdController) return;
  fc::Ref<PopupLuckyReward> self(this);
  main->AdController->ShowRewardAds([self] {
    if (self) self->Pay();
  });
}

void PopupLuckyReward::Pay() {
  FlowAnalytics::LogEconomyEarn(kPosName, "Gem", _gemValue);
  FlowAnalytics::LogWatchVideoAd("Gem", kPosName);
  auto* main = MainController();
  if (main) main->AddGem(_gemValue);
  if (main && main->RewardController) main->RewardController->Stop();
  if (effect) {
    effect->SetActive(true);
    if (auto* particles = effect->GetComponent<fc::ParticleSystem>()) particles->Play();
  }
  if (auto* audio = Context().AudioController.Get()) audio->PlayOneShot("Audios/CoinCollect", 1.f);
  // The popup stays open for another 1.5 s; hiding the button prevents a second collect in that
  // time.
  if (collectButton) collectButton->gameObject()->SetActive(false);
  if (main && main->Game) main->Game->UpdateButtonStatus();
  // On the popup itself, so a level scene replaced meanwhile does not leave it open.
  Invoke([this] { Hide(); }, kHideDelay);
}

}  // namespace game
