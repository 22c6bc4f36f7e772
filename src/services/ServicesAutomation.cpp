/*
 * Registers two read-only automation commands, each answered with a JSON object built from the
 * live state at the moment of the call. The analytics command pages through the sent events by
 * index: the next value of one answer is the since of the following call. The remoteConfig command
 * joins the controller's loaded flag, the service's record of its last fetch and the current
 * values of the settings. Both look the main controller up on each call and still answer when
 * there is none.
 */
#include "src/services/ServicesAutomation.h"

#include "engine/automation/Driver.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "src/services/AnalyticController.h"
#include "src/services/RemoteConfigController.h"
#include "src/shell/MainController.h"
#include "src/shell/ShellServices.h"

namespace game {

namespace {
using Json = fc::AutomationDriver::Json;

Json EventJson(const AnalyticEvent& e) {
  Json params = Json::array();
  for (const auto& p : e.parameters) {
    Json v;
    // The visitor assigns the held alternative itself, so a number stays a JSON number and a text
    // a JSON string.
    std::visit([&](const auto& x) { v = x; }, p.value);
    params.push_back(
        {{"name", p.name}, {"type", fc::platform::AnalyticsTypeName(p.value)}, {"value", v}});
  }
  Json props = Json::object();
  for (const auto& [k, v] : e.userProperties) props[k] = v;
  return {{"name", e.name}, {"service", e.service}, {"params", params}, {"userProperties", props}};
}
}  // namespace

void RegisterServicesAutomation(fc::AutomationDriver& driver) {
  driver.Register("analytics", [](const Json& cmd) -> Json {
    auto it = cmd.find("since");
    int64_t since = 0;
    if (it != cmd.end()) {
      if (!it->is_number_integer() || it->get<int64_t>() < 0)
        return {{"ok", false}, {"error", "since must be a whole number from 0"}};
      since = it->get<int64_t>();
    }
    auto* main = BaseController::MainController();
    Json events = Json::array();
    // Stays 0 when there is no analytics controller, whatever since was.
    size_t next = 0;
    if (main && main->AnalyticController) {
      const auto& sent = main->AnalyticController->sent();
      for (size_t i = static_cast<size_t>(since); i < sent.size(); ++i)
        events.push_back(EventJson(sent[i]));
      // With 5 events sent, since 3 returns indexes 3 and 4 and next 5; since 9 returns no events
      // and next 9, so the position never moves backwards.
      next = std::max(sent.size(), static_cast<size_t>(since));
    }
    return {{"ok", true}, {"events", events}, {"next", next}};
  });
  driver.Register("remoteConfig", [](const Json&) -> Json {
    auto* main = BaseController::MainController();
    const fc::platform::LastFetchInfo info = ShellServices::Get().remoteConfig->Info();
    const char* reason = fc::platform::FetchFailureReasonName(info.reason);
    Json last{{"status", fc::platform::LastFetchStatusName(info.status)},
              {"reason", reason ? Json(reason) : Json(nullptr)},
              {"throttledUntil",
               info.throttledEndTime ? Json(info.throttledEndTime->ToIsoString()) : Json(nullptr)},
              {"fetchTime", info.fetchTime ? Json(info.fetchTime->ToIsoString()) : Json(nullptr)}};
    bool done = main && main->RemoteConfigController && main->RemoteConfigController->IsLoaded();
    // CurrentValuesJson returns text; parsing it nests the values as an object instead of one
    // quoted string.
    return {{"ok", true},
            {"fetchDone", done},
            {"lastFetch", last},
            {"values", Json::parse(RemoteConfigController::CurrentValuesJson())}};
  });
}

}  // namespace game
