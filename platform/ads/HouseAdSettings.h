// How the house-ad network serves, per ad kind and per ad-unit id: load latency, fill, the
// countdown of its full-screen ads and the revenue of an impression. Read from
// <dataDir>/house-ads.json; without the file every kind fills after a short delay.
//
//   {
//     "interstitial": {"latency": 0.5, "fill": true, "countdown": 5, "revenue": 0.01},
//     "rewarded":     {"fill": 0.8},                  // a fill rate: 80 % of loads fill
//     "banner":       {"fill": [false, true]},        // the next loads, in order, then the rate
//     "openAd":       {"revenue": null},              // impressions without a revenue value
//     "units": {"house-dev-open-1": {"fill": false, "latency": 2}},
//     "rewardedRetry": 5, "autoClose": false, "seed": 1
//   }
//
// Unknown members and members of the wrong type are logged and keep their defaults.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "platform/ads/AdTypes.h"

namespace fc::platform {

// Whether loads fill. A scripted answer list is used up first, one answer a load; after it the
// rate decides (1 always fills, 0 never, in between by the network's own seeded random source).
struct FillRule {
  std::optional<double> rate;
  std::deque<bool> script;
};

struct KindSettings {
  double latency = 0.5;           // seconds of frame time from a load request to its answer
  FillRule fill;                  // a kind's rate defaults to 1
  double countdown = 5;           // seconds a full-screen ad runs before it can be closed or pays
  std::optional<double> revenue;  // US dollars an impression; none: no revenue value reported
};

struct UnitSettings {
  std::optional<double> latency;
  FillRule fill;
};

class HouseAdSettings {
 public:
  static constexpr const char* kFileName = "house-ads.json";

  HouseAdSettings();

  // The settings of `dataDir`/house-ads.json; defaults when the folder is empty, the file is
  // missing or it is not a JSON object (that is logged; the file is left as it is).
  static HouseAdSettings Load(const std::string& dataDir);
  // The settings in a parsed document, over the defaults.
  static HouseAdSettings FromJson(const nlohmann::json& document);

  KindSettings& kind(AdKind k) { return kinds_[static_cast<size_t>(k)]; }
  const KindSettings& kind(AdKind k) const { return kinds_[static_cast<size_t>(k)]; }
  std::map<std::string, UnitSettings> units;
  double rewardedRetrySeconds = 5;  // the service reloads a rewarded ad this long after a no-fill
  bool autoClose = false;           // full-screen ads close themselves when their countdown ends
  uint64_t seed = 1;

  double LatencyFor(AdKind k, const std::string& unitId) const;
  // Decides the next load of `unitId` (of kind `k`). Scripted answers win over rates, the unit's
  // before the kind's: unit script, kind script, unit rate, kind rate.
  bool NextFill(AdKind k, const std::string& unitId, std::mt19937_64& rng);

  // Changes fill for later loads: members "interstitial", "rewarded", "banner", "openAd" and
  // "units" (an object of ad-unit ids); each value a bool, a rate from 0 to 1, or a list of bools
  // (answers for the next loads; the rate it had applies again after them). A bool or rate drops
  // a pending list. "autoClose" (bool) is accepted too. The whole request is checked first:
  // on any fault nothing changes and `error` says why.
  bool ApplyFill(const nlohmann::json& request, std::string* error);

  // The fill state as the automation shows it.
  nlohmann::json FillState() const;

 private:
  std::array<KindSettings, 4> kinds_;
};

}  // namespace fc::platform
