/*
 * Passes the automation's requests to the house-ad network that AdServices resolves, looked up
 * afresh on each call.
 */
#include "src/ads/AdsAutomation.h"

#include "engine/core/Log.h"
#include "platform/ads/HouseAds.h"
#include "src/ads/AdServices.h"

namespace game {

nlohmann::json HouseAdsState() {
  // Get builds the local network when either ad service is unset, so even a state query can create
  // it.
  fc::platform::HouseAds* house = AdServices::Get().houseAds;
  if (!house) return {{"houseAds", false}};
  nlohmann::json state = house->State();
  state["houseAds"] = true;
  return state;
}

bool SetHouseAdsFill(const nlohmann::json& fill) {
  fc::platform::HouseAds* house = AdServices::Get().houseAds;
  if (!house) {
    fc::Log::Warning("[HouseAds] no house-ad network in use: fill not changed");
    return false;
  }
  return house->SetFill(fill);
}

}  // namespace game
