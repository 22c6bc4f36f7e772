// The one place the game reports what happens. Until the analytics service is connected it
// keeps what would be sent, in order, and prints the console mirror; every operation is gated
// by ConfigGame.EnableAnalytics, and events are skipped silently while the app-services kit is
// not ready (MainController.IsFirebaseInitialized). The events themselves are named by their
// callers (FlowAnalytics for the level flow, the HUD, the shop and the reward popups).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "src/util/BaseController.h"

namespace game {

using AnalyticValue = std::variant<int64_t, double, std::string>;

struct AnalyticParameter {
  std::string name;
  AnalyticValue value;
};

struct AnalyticEvent {
  std::string name;
  std::vector<AnalyticParameter> parameters;
};

class AnalyticController : public BaseController {
 public:
  static constexpr const char* kMirrorPrefix = "[<color=orange>Analytics</color>] <color=yellow>";

  std::string AdVideoPositionName;
  std::string AdInterPositionName;

  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, int64_t paramValue);
  void LogEvent(const std::string& eventName, const std::string& paramName, double paramValue);
  void LogEvent(const std::string& eventName, const std::string& paramName,
                const std::string& paramValue);
  // One string parameter per entry, in the given order.
  void LogEvent(const std::string& eventName,
                const std::vector<std::pair<std::string, std::string>>& parameters);
  // The console line only; nothing reaches a service.
  void LogString(const std::string& eventName, const std::string& desc = {});

  // The events that reached the analytics service, oldest first.
  const std::vector<AnalyticEvent>& delivered() const { return _delivered; }

 protected:
  void Start() override;

 private:
  void Send(AnalyticEvent event);
  std::vector<AnalyticEvent> _delivered;
};

}  // namespace game
