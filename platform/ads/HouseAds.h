// The house-ad network with its two services, as one desktop stand-in: the ad-mediation service
// and the app-open ad service share one network (one overlay, one set of counters), and the
// automation reads and changes them here.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/HouseAppOpenAds.h"
#include "platform/ads/HouseMediation.h"

namespace fc::platform {

class HouseAds {
 public:
  explicit HouseAds(HouseAdSettings settings = {});
  // Settings from <dataDir>/house-ads.json.
  static std::unique_ptr<HouseAds> ForDataFolder(const std::string& dataDir);

  HouseAdNetwork& network() { return network_; }
  HouseMediation& mediation() { return mediation_; }
  HouseAppOpenAds& openAds() { return openAds_; }

  // Loaded interstitial, rewarded ready, banner shown, overlay shown, the app-open ads waiting,
  // counters per kind and per unit, and the fill in force.
  nlohmann::json State() const;
  // See HouseAdSettings::ApplyFill.
  bool SetFill(const nlohmann::json& request, std::string* error = nullptr);

 private:
  // Declared first, so the services that use it go before it.
  HouseAdNetwork network_;
  HouseMediation mediation_;
  HouseAppOpenAds openAds_;
};

}  // namespace fc::platform
