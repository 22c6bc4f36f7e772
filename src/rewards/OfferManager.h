// Unit offers: from a configured level on, the battle view shows, per race, an icon offering a
// strong unit for a number of watched rewarded ads. OfferManager holds the offer table (per race,
// from the lowest offer to the highest) and the ad counters; UnitOffer is one offer, both a
// template of the table and the clickable icon copied from it onto the battle view.
//
// The counters live in memory only: every victory clears them, and a new run starts them at 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "src/player/Race.h"
#include "src/util/BaseController.h"

namespace fc {
class Button;
}

namespace game {

class UnitOffer : public BaseController {
 public:
  static constexpr int32_t kDefaultAdsRequired = 10;

  std::string offerId;  // unique per race and offer number: the key of the ad counter
  Race race = Race::Melee;
  int32_t level = 0;  // 0-based unit level
  int32_t adsRequired = kDefaultAdsRequired;
  // The icon's button (none on a template of the table).
  fc::Ref<fc::Button> button;

  // The analytics name: the race's name, a blank and the level ("Melee 3").
  std::string OfferName() const;
  // The icon's tap: the sound, the log line, the offer popup and its analytics.
  void OnClick();

 protected:
  void Start() override;
};

class OfferManager : public BaseController {
 public:
  // The identifier of offer number `number` of `race` ("Melee_4").
  static std::string MakeOfferId(Race race, int32_t number);

  // The templates, lowest offer first; their race, level, identifier and ads are set at Start.
  std::vector<fc::Ref<UnitOffer>> meleeOffers;
  std::vector<fc::Ref<UnitOffer>> rangerOffers;
  // Builds the icon an offer shows on the battle view (its button and pictures); the copy's
  // UnitOffer is added and filled from the template. May be empty (then a bare button).
  fc::Prefab iconLook;

  // Fills the templates from the configuration and zeroes every counter. Runs at Start; safe to
  // run again.
  void BuildOfferTable();
  // The first offer of the race whose level is `level`, or null.
  UnitOffer* GetOffer(int32_t level, Race race) const;
  // The icon of `offer` built under `parent` (a copy of the template that answers taps).
  UnitOffer* MakeIcon(const UnitOffer& offer, fc::GameObject* parent) const;

  // 0 for an unknown identifier.
  int32_t GetOfferAdsCount(const std::string& offerId) const;
  // Adds 1 and answers the new count; an unknown identifier answers 0 and changes nothing.
  int32_t IncreaseOfferAdsCount(const std::string& offerId);
  // Back to 0; an unknown identifier is ignored.
  void ResetOfferAdsCount(const std::string& offerId);
  // Every counter back to 0 (at every victory).
  void ClearOfferAdsCount();

  const std::map<std::string, int32_t>& counters() const { return _offerAdsCount; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::map<std::string, int32_t> _offerAdsCount;
  bool _built = false;
};

}  // namespace game
