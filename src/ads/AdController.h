// Ad pacing: turns the game's requests for interstitials and rewarded ads into calls on the ad
// services. No ad network is connected in this build, so nothing is ever loaded: interstitial
// requests run their continuation at once, and a rewarded request answers with the alert
// "Ads not ready, please try again later!" and pays nothing. The ads issue completes it.
#pragma once

#include <functional>

#include "src/util/BaseController.h"

namespace game {

class AdController : public BaseController {
 public:
  void InitAds();
  bool IsInitialized() const { return true; }
  // Nothing can be loaded, so there is nothing to ask for.
  void LoadInterstitial() {}
  void LoadRewardAds() {}
  // Runs `closeCallback` exactly once: here at once, as no interstitial can be shown.
  void ShowFullAdsWithMinDelay(std::function<void()> closeCallback);
  // Runs `closeCallback` only when an ad grants its reward (or at once with the debug switch
  // EnableSkipReward).
  void ShowRewardAds(std::function<void()> closeCallback);
  bool IsRewardLoaded() const { return false; }
  void ReloadRewardAndInterAds() {}

  bool initialized() const { return _adsStarted; }

 private:
  bool _adsStarted = false;
};

}  // namespace game
