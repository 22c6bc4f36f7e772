#include "src/services/AnalyticController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "src/data/ConfigGame.h"
#include "src/shell/MainController.h"

namespace game {

namespace {
std::string Text(const AnalyticValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return fmt::format("{}", *d);
  return std::get<std::string>(v);
}

// "{name : value}" for one parameter, "{a : 1; b : 2}" for several, empty for none.
std::string Describe(const std::vector<AnalyticParameter>& parameters) {
  if (parameters.empty()) return {};
  std::string out = "{";
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i) out += "; ";
    out += parameters[i].name + " : " + Text(parameters[i].value);
  }
  return out + "}";
}
}  // namespace

void AnalyticController::Start() { LogString("Test analytics"); }

void AnalyticController::LogString(const std::string& eventName, const std::string& desc) {
  if (desc.empty())
    fc::Log::Info(std::string(kMirrorPrefix) + eventName + "</color>");
  else
    fc::Log::Info(std::string(kMirrorPrefix) + eventName + " : " + desc + "</color>");
}

void AnalyticController::Send(AnalyticEvent event) {
  if (!ConfigGame::Get().EnableAnalytics) return;
  // Skipped silently while the kit is not ready: the service would drop them anyway.
  auto* main = MainController();
  if (!main || !main->IsFirebaseInitialized) return;
  LogString(event.name, Describe(event.parameters));
  _delivered.push_back(std::move(event));
}

void AnalyticController::LogEvent(const std::string& eventName) { Send({eventName, {}}); }

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  int64_t paramValue) {
  Send({eventName, {{paramName, paramValue}}});
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  double paramValue) {
  Send({eventName, {{paramName, paramValue}}});
}

void AnalyticController::LogEvent(const std::string& eventName, const std::string& paramName,
                                  const std::string& paramValue) {
  Send({eventName, {{paramName, paramValue}}});
}

void AnalyticController::LogEvent(
    const std::string& eventName,
    const std::vector<std::pair<std::string, std::string>>& parameters) {
  AnalyticEvent event{eventName, {}};
  for (const auto& [name, value] : parameters) event.parameters.push_back({name, value});
  Send(std::move(event));
}

}  // namespace game
