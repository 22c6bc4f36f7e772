// The ad services the adapters talk to: the ad-mediation service, the app-open ad service and
// the crash reporter for failures in revenue reporting. Tests and the app put their own in
// place; what is not set falls back to the local house-ad network over the host's data folder
// (its settings in <dataDir>/house-ads.json) and the local crash log.
#pragma once

namespace fc::platform {
class AdMediationService;
class AppOpenAdService;
class CrashReporter;
class HouseAds;
}  // namespace fc::platform

namespace game {

struct AdServices {
  fc::platform::AdMediationService* mediation = nullptr;
  fc::platform::AppOpenAdService* openAds = nullptr;
  fc::platform::CrashReporter* crashReporter = nullptr;
  // The house-ad network behind the services, for the automation; null when both services
  // come from elsewhere.
  fc::platform::HouseAds* houseAds = nullptr;

  // The services in use, each field resolved (the local stand-ins are made on first use).
  static AdServices Get();
  // Services put in place; null fields fall back. Not owned.
  static void Use(const AdServices& services);
};

}  // namespace game
