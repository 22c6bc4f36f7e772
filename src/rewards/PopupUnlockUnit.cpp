/*
 * Announces a new unit and offers a gem bonus for a rewarded ad. Show fills the labels and fixes
 * the bonus before opening, and OnBonus requests the ad. The reward callback logs the bonus,
 * starts the coin effect and hides the popup, then leaves the credit to a delayed call that no
 * longer needs the popup.
 */
#include "src/rewards/PopupUnlockUnit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/audio/AudioController.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/GameController.h"
#include "src/battle/UIGameController.h"
#include "src/battle/hud/GemBox.h"
#include "src/combat/UnitTemplate.h"
#include "src/data/GemManager.h"
#include "src/rewards/UnitCard.h"
#include "src/shell/MainController.h"
#include "src/util/CallAfterDelay.h"
#include "src/util/MyFunc.h"

namespace game {

void PopupUnlockUnit::Start() {
  PopupFullScreen::Start();
  fc::Ref<PopupUnlockUnit> self(this);
  if (buttonGold)
    buttonGold->onClick.AddListener([self] {
      if (self) self->OnBonus();
    });
}

void PopupUnlockUnit::Show(const UnitTemplate& unit, const UnitStat& stat) {
  // Any race other than Ranger is announced as melee.
  if (title) title->text = unit.race == Race::Ranger ? "NEW RANGER" : "NEW MELEE";
  FillUnitLabels(unit, stat, unitAvatar.Get(), unitName.Get(), unitDamage.Get(), unitHealth.Get());
  // Kept in the field so that the label and the later payment use the same number.
  _gemBonus = GemManager::Instance().GetLuckyRewardGem();
  if (buttonGoldText) buttonGoldText->text = MyFunc::FormatMoney(_gemBonus);
  PopupFullScreen::Show();
}

void PopupUnlockUnit::OnBonus() {
  auto* main = MainController();
  FlowAnalytics::SetAdVideoPositionName("UnlockUnit");
  if (main && main->UIGame)
    main->UIGame->buttonAdsTrigger =
        buttonGold ? buttonGold->gameObject()->GetComponent<ButtonAd>() : nullptr;
  if (!main || !main->AdController) return;
  fc::Ref<PopupUnlockUnit> self(this);
  main->AdController->ShowRewardAds([self] {
    if (!self) return;
    // Copied into a local because the payment runs after Hide and must not depend on the popup.
    const int64_t bonus = self->_gemBonus;
    FlowAnalytics::LogEconomyEarn("UnlockUnit", "Gem", bonus);
    FlowAnalytics::LogWatchVideoAd("Gem", self->gameObject()->name());
    if (auto* audio = AudioController::Instance()) audio->PlayOneShot("Audios/CoinCollect", 1.f);
    auto* m = BaseController::MainController();
    // The effect gets a fixed value, not the bonus; the balance changes in the delayed call below.
    if (m && m->UIGame && m->UIGame->GemBox && self->buttonGold)
      if (auto* rt = fc::RectTransform::Of(self->buttonGold->gameObject()))
        m->UIGame->GemBox->EffCoinFlying(kCoinEffectValue, rt->worldPivot(), false);
    self->Hide();
    // Paid by a call of its own that outlives a scene change: the hidden popup's routines
    // stop with it, and an earned bonus is never lost to a level loading meanwhile.
    auto* pay = CallAfterDelay::Create(kBonusDelay, [bonus] {
      // Looked up again because a level may have loaded during the delay.
      auto* later = BaseController::MainController();
      if (!later) return;
      later->AddGem(bonus);
      if (later->Game) later->Game->UpdateButtonStatus();
    });
    // Without this, a scene load within the delay would destroy the timer's object and the payment
    // with it.
    if (pay) fc::GameObject::DontDestroyOnLoad(pay->gameObject());
  });
}

}  // namespace game
