// The adapter onto the ad-mediation service: starts it with the integration settings' ids,
// loads and shows interstitials and rewarded ads, keeps the banner, retries failed loads after
// 1 s, and turns the service's events into the game's reactions (sound, pause flag, view
// counters, analytics, impression revenue). A child of the ad pacing controller's object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ads/AdMediation.h"
#include "src/util/BaseController.h"

namespace game {

class IronSourceController : public BaseController, private fc::platform::AdMediationListener {
 public:
  static constexpr double kRetrySeconds = 1.0;

  // Raised when an interstitial has closed.
  std::vector<std::function<void()>> OnAdClosedEvent;
  // Raised when a full-screen interstitial or rewarded ad opens / closes, so that whatever sits
  // under it (the banner) can step aside while it is on screen. Not raised for show failures:
  // an ad that never opened does not close.
  std::function<void()> ShowCallback;
  std::function<void()> CloseCallback;

  // The service used; null takes AdServices::Get().mediation. Set before Init.
  fc::platform::AdMediationService* service = nullptr;

  void SetConsent(bool /*consent*/) {}
  void Init();
  void LoadInterstitialAd();
  bool IsInterstitialAdLoaded();
  void ShowInterstitialAd(const std::string& placement);
  void RetryLoadInterstitialAds();
  bool IsRewardAdsLoaded();
  void ShowRewardAds(std::function<void()> callback);
  void LoadRewardAd();
  void RequestBannerAd();
  void RetryLoadBannerAds();
  void ShowBanner();
  void HideBanner();
  // "[Ironsource] " + msg.
  void Log(const std::string& msg);

  void OnApplicationPause(bool paused) override;

  bool bannerAdsAvailable() const { return _bannerAdsAvailable; }
  bool interAdsAvailable() const { return _interAdsAvailable; }

 protected:
  void OnDestroy() override;

 private:
  fc::platform::AdMediationService& Service();
  void TotalViewCheck();
  static void SoundOff();
  static void SoundOn();

  // The service's events.
  void OnRewardedAdOpened() override;
  void OnRewardedAdClicked() override;
  void OnRewardedAdClosed() override;
  void OnRewardedAvailabilityChanged(bool available) override;
  void OnRewardedAdStarted() override;
  void OnRewardedAdEnded() override;
  void OnRewardedAdRewarded(const std::string& placement) override;
  void OnRewardedAdShowFailed(const fc::platform::AdError& error) override;
  void OnInterstitialReady() override;
  void OnInterstitialLoadFailed(const fc::platform::AdError& error) override;
  void OnInterstitialShowSucceeded() override;
  void OnInterstitialShowFailed(const fc::platform::AdError& error) override;
  void OnInterstitialClicked() override;
  void OnInterstitialOpened() override;
  void OnInterstitialClosed() override;
  void OnBannerLoaded() override;
  void OnBannerLoadFailed(const fc::platform::AdError& error) override;
  void OnBannerScreenPresented() override;
  void OnImpressionDataReady(const fc::platform::ImpressionData* data) override;

  bool _bannerAdsAvailable = false;
  bool _interAdsAvailable = false;
  std::function<void()> _rewardCallback;
  fc::platform::AdMediationService* _subscribed = nullptr;  // the service holding our listener
};

}  // namespace game
