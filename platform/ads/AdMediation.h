// The ad-mediation service as the game uses it: interstitials, rewarded ads and a banner from one
// service, started with an application key and its ad units, and the events it reports back.
// Events are delivered on the main thread, never inside the call that caused them.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace fc::platform {

// Receives the mediation service's events; every handler does nothing unless overridden.
class AdMediationListener {
 public:
  virtual ~AdMediationListener() = default;

  virtual void OnRewardedAdOpened() {}
  virtual void OnRewardedAdClicked() {}
  virtual void OnRewardedAdClosed() {}
  virtual void OnRewardedAvailabilityChanged(bool /*available*/) {}
  virtual void OnRewardedAdStarted() {}
  virtual void OnRewardedAdEnded() {}
  virtual void OnRewardedAdRewarded(const std::string& /*placement*/) {}
  virtual void OnRewardedAdShowFailed(const AdError& /*error*/) {}

  virtual void OnInterstitialReady() {}
  virtual void OnInterstitialLoadFailed(const AdError& /*error*/) {}
  virtual void OnInterstitialShowSucceeded() {}
  virtual void OnInterstitialShowFailed(const AdError& /*error*/) {}
  virtual void OnInterstitialClicked() {}
  virtual void OnInterstitialOpened() {}
  virtual void OnInterstitialClosed() {}

  virtual void OnBannerLoaded() {}
  virtual void OnBannerLoadFailed(const AdError& /*error*/) {}
  virtual void OnBannerClicked() {}
  virtual void OnBannerScreenPresented() {}
  virtual void OnBannerScreenDismissed() {}
  virtual void OnBannerLeftApplication() {}

  // `data` is null when the service has nothing to report for the impression.
  virtual void OnImpressionDataReady(const ImpressionData* /*data*/) {}
};

class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  virtual void ShouldTrackNetworkState(bool track) = 0;
  // Settings the service hands on to its networks (consent, age flags); an empty key is refused.
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  // Starts the service for the given ad units; may be called once per unit kind, and again
  // without harm.
  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) = 0;
  // Logs what the integration lacks (key, units).
  virtual void ValidateIntegration() = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;

  // Rewarded ads are loaded by the service on its own once it is started for them.
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo(const std::string& placement = {}) = 0;

  // A loaded banner is displayed unless it was hidden.
  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  virtual void OnApplicationPause(bool paused) = 0;

  // A listener is added once however often it is added; it must be removed before it dies.
  virtual void AddListener(AdMediationListener* listener) = 0;
  virtual void RemoveListener(AdMediationListener* listener) = 0;
};

}  // namespace fc::platform
