/*
 * Offers the gems gathered offline and pays them when the player picks a button. Show stores the
 * amount and writes it on the label, and both button actions end in Pay, which logs the income,
 * credits it, plays the coin sound and hides the popup. The plain button pays at once, while the
 * other pays from the ad's reward callback.
 */
#include "src/rewards/PopupOfflineEarning.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/audio/AudioController.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/GameController.h"
#include "src/battle/UIGameController.h"
#include "src/data/GameConfig.h"
#include "src/shell/MainController.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {
constexpr const char* kPosName = "OfflineEarning";
}

void PopupOfflineEarning::Start() {
  PopupBase::Start();
  if (collectMoreText)
    collectMoreText->text =
        "COLLECT X" + std::to_string(GameConfig::Instance().gemOfflineMultiplyByWatchAd);
  fc::Ref<PopupOfflineEarning> self(this);
  if (collectButton)
    collectButton->onClick.AddListener([self] {
      if (self) self->OnCollect();
    });
  if (collectMoreButton)
    collectMoreButton->onClick.AddListener([self] {
      if (self) self->OnCollectMore();
    });
}

void PopupOfflineEarning::Show(int64_t gemOffline) {
  _gemOffline = gemOffline;
  if (gemOfflineText) gemOfflineText->text = MyFunc::FormatMoney(gemOffline);
  PopupBase::Show();
}

void PopupOfflineEarning::Pay(int64_t amount, bool watchedAd) {
  FlowAnalytics::LogEconomyEarn(kPosName, "Gem", amount);
  if (watchedAd) FlowAnalytics::LogWatchVideoAd("Gem", kPosName);
  auto* main = MainController();
  if (main) main->AddGem(amount);
  if (auto* audio = Context().AudioController.Get()) audio->PlayOneShot("Audios/CoinCollect", 1.f);
  // Comes after AddGem so that the refresh can take the new balance into account.
  if (main && main->Game) main->Game->UpdateButtonStatus();
  Hide();
}

void PopupOfflineEarning::OnCollect() { Pay(_gemOffline, false); }

void PopupOfflineEarning::OnCollectMore() {
  auto* main = MainController();
  FlowAnalytics::SetAdVideoPositionName(kPosName);
  // Set before the ad is requested, and to null when this popup has no button, so that a trigger
  // left by another popup does not stay in place.
  if (main && main->UIGame)
    main->UIGame->buttonAdsTrigger =
        collectMoreButton ? collectMoreButton->gameObject()->GetComponent<ButtonAd>() : nullptr;
  if (!main || !main->AdController) return;
  fc::Ref<PopupOfflineEarning> self(this);
  main->AdController->ShowRewardAds([self] {
    if (!self) return;
    // The stored amount is read when the reward arrives: 200 gems with a multiplier of 3 pay 600.
    // The label takes the same number before Pay hides the popup.
    const int64_t paid = self->_gemOffline * GameConfig::Instance().gemOfflineMultiplyByWatchAd;
    if (self->gemOfflineText) self->gemOfflineText->text = MyFunc::FormatMoney(paid);
    self->Pay(paid, true);
  });
}

}  // namespace game
