// Where the ad adapters report: the analytics events of the ads and the ad revenue for the
// attribution service. Small interfaces, so the adapters do not depend on how those controllers
// are built; either may be absent, and then its reports are dropped.
#pragma once

#include <string>
#include <vector>

#include "src/services/AnalyticController.h"
#include "src/services/AppsFlyerAnalysticController.h"

namespace game {

// The analytics service's standard parameter names for an ad impression.
inline constexpr const char* kParameterAdPlatform = "ad_platform";
inline constexpr const char* kParameterAdFormat = "ad_format";
inline constexpr const char* kParameterCurrency = "currency";
inline constexpr const char* kParameterValue = "value";

class IAdAnalytics {
 public:
  virtual ~IAdAnalytics() = default;
  virtual void LogEvent(const std::string& eventName) = 0;
  // "ad_video_show" and "rewarded_video_show" (the latter to the attribution service too).
  virtual void LogShowVideoAd() = 0;
  // "interstitial_show" (to the attribution service too).
  virtual void LogAdInterShow() = 0;
  // "ad_inter_load_success" / "ad_inter_load_failed".
  virtual void LogAdInterLoad(bool loaded) = 0;
  // "ad_open_show" with "app_open_result" "success" / "failed".
  virtual void LogAppOpenShowAd(bool isSuccess) = 0;
  // The named event with "day" and "session".
  virtual void LogCampaignEvent(const std::string& campaignName) = 0;
  // The parameters unchanged, in order; no console mirror.
  virtual void LogEventFirebase(const std::string& eventName,
                                const std::vector<AnalyticParameter>& parameters) = 0;
  // The console mirror only.
  virtual void LogString(const std::string& eventName, const std::string& desc) = 0;
};

class IAdAttribution {
 public:
  virtual ~IAdAttribution() = default;
  virtual void LogRevenue(MediationNetwork network, const std::string& mediation,
                          const std::string& adType, double value,
                          const std::string& currencyCode) = 0;
};

struct AdSinks {
  IAdAnalytics* analytics = nullptr;
  IAdAttribution* attribution = nullptr;

  // The sinks in use: those given to Use; else the main controller's AnalyticController and
  // AppsFlyerAnalysticController while there are such.
  static AdSinks Get();
  // Not owned; null fields fall back as above.
  static void Use(const AdSinks& sinks);
};

// The ad events through the AnalyticController's typed operations.
class AnalyticControllerAdSink : public IAdAnalytics {
 public:
  explicit AnalyticControllerAdSink(AnalyticController& controller) : _controller(controller) {}
  void LogEvent(const std::string& eventName) override;
  void LogShowVideoAd() override;
  void LogAdInterShow() override;
  void LogAdInterLoad(bool loaded) override;
  void LogAppOpenShowAd(bool isSuccess) override;
  void LogCampaignEvent(const std::string& campaignName) override;
  void LogEventFirebase(const std::string& eventName,
                        const std::vector<AnalyticParameter>& parameters) override;
  void LogString(const std::string& eventName, const std::string& desc) override;

 private:
  AnalyticController& _controller;
};

// The revenue reports through AppsFlyerAnalysticController.LogRevenue.
class AppsFlyerAdSink : public IAdAttribution {
 public:
  explicit AppsFlyerAdSink(AppsFlyerAnalysticController& controller) : _controller(controller) {}
  void LogRevenue(MediationNetwork network, const std::string& mediation, const std::string& adType,
                  double value, const std::string& currencyCode) override {
    _controller.LogRevenue(network, mediation, adType, value, currencyCode);
  }

 private:
  AppsFlyerAnalysticController& _controller;
};

}  // namespace game
