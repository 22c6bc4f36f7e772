// The one place the game reports what happens. Events go to the analytics service (and two ad
// events to the attribution service) with typed parameters in order and the user properties in
// force, and most are mirrored to the console. Every operation but the console line is gated by
// ConfigGame.EnableAnalytics; analytics-service events and their mirrors are skipped silently
// while the app-services kit is not ready (MainController.IsFirebaseInitialized), except the
// prepared lists of LogEventFirebase. No operation ever throws or waits: the services queue what
// they are given.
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

// Everything the game handed to the analytics and attribution services in this run, oldest
// first: one record per run, kept by both controllers (AnalyticController and
// AppsFlyerAnalysticController) so the order across the two services is the order sent.
struct SentAnalytics {
  std::vector<AnalyticEvent> sent;
  // Those that reached the analytics service.
  std::vector<AnalyticEvent> delivered;
  static SentAnalytics& Get();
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
  // The list unchanged; no console mirror. Not held back while the kit is not ready.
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
  // The ads' events: "ad_video_show" and "rewarded_video_show" (the latter to the attribution
  // service too), with AdVideoPositionName.
  void LogShowVideoAd();
  // "interstitial_show" with AdInterPositionName, to both services.
  void LogAdInterShow();
  // "ad_inter_load_success" / "ad_inter_load_failed" with AdInterPositionName.
  void LogAdInterLoad(bool rs);
  // "ad_open_show" with "app_open_result" "success" / "failed".
  void LogAppOpenShowAd(bool isSuccess);

  // The events that reached the analytics service, oldest first.
  const std::vector<AnalyticEvent>& delivered() const { return SentAnalytics::Get().delivered; }
  // Every event handed to a service (analytics and attribution), oldest first.
  const std::vector<AnalyticEvent>& sent() const { return SentAnalytics::Get().sent; }
  const std::map<std::string, std::string>& userProperties() const { return _userProperties; }

  // "{a : 1; b : x}" for the parameters; empty for none.
  static std::string Describe(const std::vector<AnalyticParameter>& parameters);

 protected:
  void Start() override;
  void Update() override;

 private:
  enum class Mirror { Yes, No };
  enum class Kit { Required, NotRequired };
  // Gated by EnableAnalytics and (unless NotRequired) by the kit.
  void Send(AnalyticEvent event, Mirror mirror = Mirror::Yes, Kit kit = Kit::Required);
  std::vector<AnalyticParameter> DaySession() const;
  // "level" (level number) and "placement" as texts: the two ad events sent to both services.
  std::vector<std::pair<std::string, std::string>> LevelPlacement(
      const std::string& placement) const;
  std::map<std::string, std::string> _userProperties;
};

}  // namespace game
