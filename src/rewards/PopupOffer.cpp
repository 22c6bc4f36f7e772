/*
 * Sells one offered unit for a number of rewarded ads. Show copies the offer and fills the labels,
 * OnWatch requests an ad or completes at once, and Complete places the unit. The progress lives in
 * OfferManager under the offer's id, not in the popup, so closing the popup between ads does not
 * reset it.
 */
#include "src/rewards/PopupOffer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/battle/FieldBase.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/GameController.h"
#include "src/battle/UIGameController.h"
#include "src/battle/UnitManager.h"
#include "src/data/GameConfig.h"
#include "src/player/DataManager.h"
#include "src/rewards/OfferManager.h"
#include "src/rewards/UnitCard.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupController.h"

namespace game {

namespace {

// The stored level counts from 0 and the logs from 1: stored level 0 is logged as 1.
int32_t LevelNumber() { return DataManager::Instance().UserData->CurrentLevel() + 1; }

}  // namespace

std::string PopupOffer::Offer::OfferName() const {
  return RaceName(race) + " " + std::to_string(level);
}

void PopupOffer::Start() {
  PopupFullScreen::Start();
  fc::Ref<PopupOffer> self(this);
  // Added once in Start, but it reads _currentOffer when it runs, so it logs the offer shown last.
  CloseCallback.push_back([self] {
    if (self) FlowAnalytics::LogRejectOffer(self->_currentOffer.OfferName(), LevelNumber());
  });
  if (adsButton) {
    adsButton->gameObject()->SetActive(GameConfig::Instance().enableOfferByAds);
    adsButton->onClick.AddListener([self] {
      if (self) self->OnWatch();
    });
  }
}

void PopupOffer::Show(const UnitOffer& offer) {
  // Filled by position, so the order here must match the fields of Offer. It comes before
  // SetCountText, which reads adsRequired from it.
  _currentOffer = {offer.offerId, offer.race, offer.level, offer.adsRequired};
  FillUnitLabels(offer.race, offer.level, unitAvatar.Get(), unitName.Get(), unitDamage.Get(),
                 unitHealth.Get());
  // With ad offers switched off the popup does not open, though the offer and its labels have
  // already been replaced.
  if (!GameConfig::Instance().enableOfferByAds) return;
  const OfferManager* offers = Context().OfferManager.Get();
  // Without an OfferManager the progress starts at 0.
  SetCountText(offers ? offers->GetOfferAdsCount(offer.offerId) : 0);
  PopupFullScreen::Show();
}

// With 1 ad watched of 3 required the label reads "(1/3)".
void PopupOffer::SetCountText(int32_t count) {
  if (adsCountText)
    adsCountText->text =
        "(" + std::to_string(count) + "/" + std::to_string(_currentOffer.adsRequired) + ")";
}

void PopupOffer::OnWatch() {
  auto* main = MainController();
  FlowAnalytics::SetAdVideoPositionName("BuyOfferUnit");
  if (main && main->UIGame)
    main->UIGame->buttonAdsTrigger =
        adsButton ? adsButton->gameObject()->GetComponent<ButtonAd>() : nullptr;
  OfferManager* offers = Context().OfferManager.Get();
  if (!offers) return;
  // The count can already be complete here when an earlier Complete found the board full or the
  // unit could not be placed.
  if (offers->GetOfferAdsCount(_currentOffer.offerId) >= _currentOffer.adsRequired) {
    Complete();  // already earned: no ad is asked for
    return;
  }
  if (!main || !main->AdController) return;
  fc::Ref<PopupOffer> self(this);
  main->AdController->ShowRewardAds([self] {
    if (!self) return;
    FlowAnalytics::LogWatchVideoAd("Unit", "PopupOffer");
    // Fetched again instead of capturing the pointer from the press, since the ad may end much
    // later.
    OfferManager* manager = Context().OfferManager.Get();
    if (!manager) return;
    const int32_t n = manager->IncreaseOfferAdsCount(self->_currentOffer.offerId);
    self->SetCountText(n);
    // With 3 ads required, counts 1 and 2 return here and the third reaches Complete.
    if (n < self->_currentOffer.adsRequired) return;  // stays open for the next ad
    self->Complete();
  });
}

void PopupOffer::Complete() {
  auto* main = MainController();
  GameController* game = main ? main->Game.Get() : nullptr;
  FieldBase* board = game ? game->board() : nullptr;
  // Tested before buying, so a full board leaves the watched ads untouched and gets its own alert.
  if (!game || !board || board->IsFull()) {
    Hide();
    if (main && main->Popup && main->Popup->PopupAlert)
      main->Popup->PopupAlert->Show(PopupAlert::kCantBuyMoreUnit);
    return;
  }
  // Only a successful placement resets the count and logs the purchase. If it fails, the count
  // stays complete and the next press tries again without an ad.
  if (game->TryBuyUnit(_currentOffer.level, _currentOffer.race)) {
    // The unit was committed with its placement; the count lives in memory only.
    if (OfferManager* offers = Context().OfferManager.Get())
      offers->ResetOfferAdsCount(_currentOffer.offerId);
    FlowAnalytics::LogBuyOffer(_currentOffer.OfferName(), LevelNumber(), "ad");
  }
  Hide();
}

}  // namespace game
