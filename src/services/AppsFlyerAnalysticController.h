// Ad revenue to the attribution service. A child of the main controller, found there by its
// type. It also drives the attribution service's delivery each frame; the in-app events of the
// ads reach that service through AnalyticController.LogAppsFlyerEvent.
#pragma once

#include <string>

#include "platform/analytics/AnalyticsService.h"
#include "src/util/BaseController.h"

namespace game {

// The attribution service's mediation-network types.
using MediationNetwork = fc::platform::MediationNetwork;

class AppsFlyerAnalysticController : public BaseController {
 public:
  // Reports `value` in `currencyCode` as revenue earned through `mediation` (the monetisation
  // network) under the mediation-network type `network`, with the additional parameter
  // "type" = `adType`. Not gated by ConfigGame.EnableAnalytics nor by the app-services kit; a
  // failure of the service is logged and dropped.
  void LogRevenue(MediationNetwork network, const std::string& mediation, const std::string& adType,
                  double value, const std::string& currencyCode);

 protected:
  void Update() override;
};

}  // namespace game
