// Ad pacing: decides when interstitials may appear (by the player's level and minimum
// intervals), shows rewarded ads on request and pays through the caller's action, keeps the
// bottom banner, and asks for the app-open ad when the player returns to the app. Talks to the
// services only through IronSourceController and AppOpenAdManager.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/DateTime.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/ads/AdTypes.h"
#include "src/util/BaseController.h"

namespace game {

class IronSourceController;

class AdController : public BaseController {
 public:
  static constexpr double kBannerReshowSeconds = 1.0;

  // The ad-network adapter, found among this object's children at creation.
  fc::Ref<IronSourceController> AdClientController;
  // The continuation of the interstitial now on screen.
  std::function<void()> InterCloseCallback;

  void InitAds();
  bool IsInitialized() const { return true; }
  void LoadInterstitial();
  // Rewarded ads are loaded by the mediation service on its own.
  void LoadRewardAds() {}
  // Runs `closeCallback` exactly once: at once when no interstitial is shown, else at its close.
  void ShowFullAdsWithMinDelay(std::function<void()> closeCallback);
  void HandleInterAdClose();
  // Runs `closeCallback` only when an ad grants its reward (or at once with the debug switch
  // EnableSkipReward).
  void ShowRewardAds(std::function<void()> closeCallback);
  bool IsRewardLoaded();
  void ReloadRewardAndInterAds();

  void LoadBannerBotWhenLoadSceneGameDone();
  void ShowBannerAds();
  void HideBannerAds();
  void DelayShowBannerAds();

  void HandleOnPaidOpenAd(const fc::platform::AdValue& adValue);

  void OnApplicationPause(bool paused) override;

  bool initialized() const { return _adsStarted; }
  const fc::DateTime& lastTimeShowAds() const { return _lastTimeShowAds; }
  const fc::DateTime& lastTimeShowVideoAds() const { return _lastTimeShowVideoAds; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  // The main controller's TimeStart; without one, this controller's creation.
  fc::DateTime RunStart() const;
  bool PacingAllowsInterstitial() const;
  void HandleWhenRewardAdNotLoaded();
  void HandleWhenRewardAds(const std::function<void()>& closeCallback);
  void CancelBannerReshow();

  fc::DateTime _lastTimeShowAds = fc::DateTime::MinValue();
  fc::DateTime _lastTimeShowVideoAds = fc::DateTime::MinValue();
  fc::DateTime _createdAt = fc::DateTime::MinValue();
  fc::RoutineHandle _pendingBannerShow;
  bool _adsStarted = false;
  bool _interCloseSubscribed = false;
  bool _openAdsStarted = false;
};

}  // namespace game
