/*
 * Reports ad revenue to the attribution service and adds a matching event to the run's shared
 * SentAnalytics record, where it takes its place among the events of AnalyticController. Update
 * drives the same service, so this controller has to keep running for its queue to move.
 */
#include "src/services/AppsFlyerAnalysticController.h"

#include <exception>

#include "engine/core/Log.h"
#include "src/services/AnalyticController.h"
#include "src/shell/ShellServices.h"

namespace game {

void AppsFlyerAnalysticController::LogRevenue(MediationNetwork network,
                                              const std::string& mediation,
                                              const std::string& adType, double value,
                                              const std::string& currencyCode) {
  try {
    fc::platform::AdRevenueReport report;
    report.monetizationNetwork = mediation;
    report.mediationNetwork = network;
    report.revenue = value;
    report.currencyCode = currencyCode;
    report.additionalParameters = {{"type", adType}};
    ShellServices::Get().attribution->LogAdRevenue(report);
    // Recorded only once LogAdRevenue has returned, so a report that throws leaves no event in
    // `sent`. `delivered` stays untouched because it holds analytics-service events.
    AnalyticEvent event{fc::platform::kAdRevenueEvent, {}, "attribution", {}};
    for (auto& p : fc::platform::AdRevenueParameters(report))
      event.parameters.push_back({p.name, p.value});
    SentAnalytics::Get().sent.push_back(std::move(event));
  } catch (const std::exception& e) {
    // Attribution never breaks a game flow.
    fc::Log::Warning(std::string("Attribution: ") + e.what());
  }
}

void AppsFlyerAnalysticController::Update() { ShellServices::Get().attribution->Update(); }

}  // namespace game
