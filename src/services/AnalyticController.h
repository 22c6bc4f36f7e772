// The one place the game reports what happens. Events go to the analytics service (and two ad
// events to the attribution service) with typed parameters in order and the user properties in
// force, and most are mirrored to the console. Every operation is gated by
// ConfigGame.EnableAnalytics; analytics-service events and their mirrors are skipped silently
// while the app-services kit is not ready (MainController.IsFirebaseInitialized). No operation
// ever throws or waits: the services queue what they are given.
#pragma once

#include <cstdint>
#include <map>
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
  // "analytics" or "attribution".
  std::string service = "analytics";
  // The user properties in force when it was sent.
  std::map<std::string, std::string> userProperties;
};

class AnalyticController : public BaseController {
 public:
  static constexpr const char* kMirrorPrefix = "[<color=orange>Analytics</color>] <color=yellow>";

  std::string AdVideoPositionName;
  std::string AdInterPositionName;

  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, int64_t paramValue);
  void LogEvent(const std::string& eventName, const std::string& paramName, int paramValue) {
    LogEvent(eventName, paramName, static_cast<int64_t>(paramValue));
  }
  void LogEvent(const std::string& eventName, const std::string& paramName, double paramValue);
  void LogEvent(const std::string& eventName, const std::string& paramName,
                const std::string& paramValue);
  void LogEvent(const std::string& eventName, const std::string& paramName,
                const char* paramValue) {
    LogEvent(eventName, paramName, std::string(paramValue));
  }
  // One string parameter per entry, in the given order.
  void LogEvent(const std::string& eventName,
                const std::vector<std::pair<std::string, std::string>>& parameters);
  // Typed parameters in the given order, with the console mirror.
  void LogTypedEvent(const std::string& eventName,
                     const std::vector<AnalyticParameter>& parameters);
  // The list unchanged; no console mirror.
  void LogEventFirebase(const std::string& eventName,
                        const std::vector<AnalyticParameter>& parameters);
  // To the attribution service only, with the console mirror.
  void LogAppsFlyerEvent(const std::string& eventName,
                         const std::vector<std::pair<std::string, std::string>>& values);
  // The console line only; nothing reaches a service.
  void LogString(const std::string& eventName, const std::string& desc = {});
  void SetUserProperty(const std::string& name, const std::string& value);

  // The specific events.
  void LogLevelStart(int level);
  void LogLevelBoss(int level);
  void LogLevelEnd(int level, int64_t defeatTimes);
  void LogLevelWin(int level, int time);
  void LogLevelLose(int level, int time);
  void LogEconomySpend(const std::string& posName, const std::string& type, int64_t val);
  void LogEconomyEarn(const std::string& posName, const std::string& type, int64_t val);
  void LogGeneralUserActive(int day, int session);
  void LogCampaignEvent(const std::string& campaignName);
  void LogShowOffer(const std::string& offerName, int level, const std::string& offerType);
  void LogBuyOffer(const std::string& offerName, int level, const std::string& offerType);
  void LogRejectOffer(const std::string& offerName, int level);
  void LogWatchVideoAd(const std::string& rewardType, const std::string& positionName);

  // The events that reached the analytics service, oldest first.
  const std::vector<AnalyticEvent>& delivered() const { return _delivered; }
  // Every event handed to a service (analytics and attribution), oldest first.
  const std::vector<AnalyticEvent>& sent() const { return _sent; }
  const std::map<std::string, std::string>& userProperties() const { return _userProperties; }

  // "{a : 1; b : x}" for the parameters; empty for none.
  static std::string Describe(const std::vector<AnalyticParameter>& parameters);

 protected:
  void Start() override;
  void Update() override;

 private:
  // Gated by EnableAnalytics and the kit; `mirror` prints the console line.
  void Send(AnalyticEvent event, bool mirror = true);
  void SendAttribution(AnalyticEvent event);
  std::vector<AnalyticParameter> DaySession() const;
  std::vector<AnalyticEvent> _delivered;
  std::vector<AnalyticEvent> _sent;
  std::map<std::string, std::string> _userProperties;
};

}  // namespace game
