/*
 * Numbers the offer templates of both races, keeps an ad count for each and makes clickable icons
 * from them. BuildOfferTable has to run before the lookups and counters are of use, since it gives
 * the templates their levels and identifiers and creates the counter entries. An icon from
 * MakeIcon carries its template's identifier, so both share one counter; its tap goes from the
 * button through OnClick to the offer popup.
 */
#include "src/rewards/OfferManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "src/audio/AudioController.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/UnitManager.h"
#include "src/data/GameConfig.h"
#include "src/player/DataManager.h"
#include "src/rewards/PopupOffer.h"
#include "src/rewards/UnitCard.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"

namespace game {

// ---- UnitOffer ----

std::string UnitOffer::OfferName() const { return RaceName(race) + " " + std::to_string(level); }

void UnitOffer::Start() {
  // A template has no button and gets no listener. MakeIcon sets the button after adding the
  // component, so the listener depends on Start running later than that.
  if (!button) return;
  fc::Ref<UnitOffer> self(this);
  button->onClick.AddListener([self] {
    if (self) self->OnClick();
  });
}

void UnitOffer::OnClick() {
  if (auto* audio = AudioController::Instance()) audio->PlayOneShot("Audios/LuckyReward", 1.f);
  fc::Log::Info("Click on offer " + gameObject()->name());
  auto* main = MainController();
  if (!main || !main->Popup || !main->Popup->PopupOffer) return;
  main->Popup->PopupOffer->Show(*this);
  // Reached only when there was a popup to show. The player's level goes out counted from 1: a
  // fresh record's 0 is sent as 1.
  FlowAnalytics::LogShowOffer(OfferName(), DataManager::Instance().UserData->CurrentLevel() + 1,
                              "click_offer");
}

// ---- OfferManager ----

std::string OfferManager::MakeOfferId(Race race, int32_t number) {
  return RaceName(race) + "_" + std::to_string(number);
}

void OfferManager::Awake() { Context().OfferManager = this; }

void OfferManager::OnDestroy() {
  // Another manager may have registered itself since; its entry must stay.
  if (Context().OfferManager == this) Context().OfferManager = nullptr;
  BaseController::OnDestroy();
}

void OfferManager::Start() {
  // A table already built by a direct call is kept, since building again would zero the counters.
  if (!_built) BuildOfferTable();
}

void OfferManager::BuildOfferTable() {
  _built = true;
  const GameConfig& config = GameConfig::Instance();
  _offerAdsCount.clear();
  // A list of ads shorter than the longer offer list would leave the last offers of one race
  // without a value while the others take the list's: the whole list is refused, so every offer
  // keeps the ads its template was made with.
  const size_t longest = std::max(meleeOffers.size(), rangerOffers.size());
  // With 5 melee and 3 ranger offers the list needs at least 5 entries. Surplus entries are
  // ignored, and an empty list keeps the templates' ads without a warning.
  const bool useAdConfig = !config.offerAdConfig.empty() && config.offerAdConfig.size() >= longest;
  if (!config.offerAdConfig.empty() && !useAdConfig)
    fc::Log::Warning(fmt::format(
        "offerAdConfig holds {} entries for {} offers a race: refused, every offer needs the "
        "ads of its template",
        config.offerAdConfig.size(), longest));
  const int32_t first = config.minOfferUnitLevel;
  for (Race race : {Race::Melee, Race::Ranger}) {
    auto& list = race == Race::Melee ? meleeOffers : rangerOffers;
    for (size_t j = 0; j < list.size(); ++j) {
      UnitOffer* offer = list[j].Get();
      // An empty slot still uses up its number, so the later offers keep theirs.
      if (!offer) continue;
      const int32_t n = static_cast<int32_t>(j);
      offer->race = race;
      // The level is one below the offer number: with first at 4, slot 0 gets level 3 and the
      // identifier "Melee_4".
      offer->level = first - 1 + n;
      offer->offerId = MakeOfferId(race, first + n);
      if (useAdConfig) offer->adsRequired = config.offerAdConfig[j];
      _offerAdsCount[offer->offerId] = 0;
    }
  }
}

UnitOffer* OfferManager::GetOffer(int32_t level, Race race) const {
  const auto& list = race == Race::Melee ? meleeOffers : rangerOffers;
  for (const auto& offer : list)
    if (offer && offer->level == level) return offer.Get();
  return nullptr;
}

UnitOffer* OfferManager::MakeIcon(const UnitOffer& offer, fc::GameObject* parent) const {
  fc::GameObject* g = iconLook ? iconLook.Instantiate(parent) : fc::GameObject::Create("", parent);
  if (!g) return nullptr;
  g->SetName("UnitOffer_" + offer.offerId);
  auto* icon = g->AddComponent<UnitOffer>();
  // The values are copied, so building the table again leaves existing icons as they are.
  icon->offerId = offer.offerId;
  icon->race = offer.race;
  icon->level = offer.level;
  icon->adsRequired = offer.adsRequired;
  icon->button = g->GetComponent<fc::Button>();
  if (!icon->button) icon->button = g->AddComponent<fc::Button>();
  // The look's picture named "Avatar" shows the offered unit.
  for (fc::Image* image : g->GetComponentsInChildren<fc::Image>(true))
    if (image->gameObject()->name() == "Avatar")
      FillUnitLabels(offer.race, offer.level, image, nullptr, nullptr, nullptr);
  return icon;
}

int32_t OfferManager::GetOfferAdsCount(const std::string& offerId) const {
  auto it = _offerAdsCount.find(offerId);
  return it == _offerAdsCount.end() ? 0 : it->second;
}

int32_t OfferManager::IncreaseOfferAdsCount(const std::string& offerId) {
  // Looked up with find rather than operator[], so that an unknown identifier creates no counter.
  auto it = _offerAdsCount.find(offerId);
  if (it == _offerAdsCount.end()) return 0;
  return ++it->second;
}

void OfferManager::ResetOfferAdsCount(const std::string& offerId) {
  auto it = _offerAdsCount.find(offerId);
  if (it != _offerAdsCount.end()) it->second = 0;
}

void OfferManager::ClearOfferAdsCount() {
  // Zeroes the values but keeps the keys; with an emptied map IncreaseOfferAdsCount would answer 0
  // for every offer.
  for (auto& [id, count] : _offerAdsCount) count = 0;
}

}  // namespace game
