/*
 * Ties one ad network to the mediation and app-open services that run on it, and offers the
 * automation a joint snapshot of their state and a way to change the fill of the live settings.
 */
#include "platform/ads/HouseAds.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace fc::platform {

HouseAds::HouseAds(HouseAdSettings settings)
    : network_(std::move(settings)), mediation_(network_), openAds_(network_) {}

std::unique_ptr<HouseAds> HouseAds::ForDataFolder(const std::string& dataDir) {
  return std::make_unique<HouseAds>(HouseAdSettings::Load(dataDir));
}

// Starts from the mediation's own object and adds to it, so a key set here replaces one of the
// same name there.
nlohmann::json HouseAds::State() const {
  nlohmann::json j = mediation_.State();
  nlohmann::json net = network_.State();
  j["bannerShown"] = network_.bannerShown();
  j["overlayShown"] = network_.fullScreenShown();
  j["overlay"] = net["overlay"];
  j["openAdsInitialized"] = openAds_.initialized();
  j["openAdsWaiting"] = openAds_.waitingAds();
  j["counters"] = net["counters"];
  j["units"] = net["units"];
  j["fill"] = net["fill"];
  return j;
}

// A refusal is logged, and its reason is copied to error unless that is null.
bool HouseAds::SetFill(const nlohmann::json& request, std::string* error) {
  std::string why;
  if (!network_.settings().ApplyFill(request, &why)) {
    Log::Warning("[HouseAds] fill change refused: " + why);
    if (error) *error = why;
    return false;
  }
  Log::Info("[HouseAds] fill changed: " + ShortPrefix(request.dump()));
  return true;
}

}  // namespace fc::platform
