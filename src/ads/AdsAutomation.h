// The automation's view of the house-ad network in use: its state, and fill changes for later
// loads. Without a house network (other services in place) the state says so and fill changes
// are refused.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

// {"interstitialLoaded", "rewardedReady", "bannerShown", "overlayShown", "overlay", counters…}
nlohmann::json HouseAdsState();
// {"interstitial": false, "rewarded": true, "openAd": [false, true, true]}: a bool, a fill rate
// or a list of answers for the next loads, per kind ("units" per ad-unit id). False (and
// nothing changed) when the request is malformed; the reason is logged.
bool SetHouseAdsFill(const nlohmann::json& fill);

}  // namespace game
