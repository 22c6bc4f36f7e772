#include "src/ads/AdController.h"

#include "engine/core/Log.h"
#include "src/data/ConfigGame.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupController.h"
#include "src/shell/UIGameController.h"

namespace game {

void AdController::InitAds() {
  if (!ConfigGame::EnableAds) return;
  _adsStarted = true;
  fc::Log::Info("==> Init Ads: no ad network in this build");
}

void AdController::ShowFullAdsWithMinDelay(std::function<void()> closeCallback) {
  // Whatever the pacing says, no interstitial is loaded: the caller goes on at once.
  InvokeAction(closeCallback);
}

void AdController::ShowRewardAds(std::function<void()> closeCallback) {
  if (!ConfigGame::EnableAds) return;
  if (ISCONST::Debugging::EnableSkipReward) {
    InvokeAction(closeCallback);
    return;
  }
  auto* main = MainController();
  UIGameController* hud = main ? main->UIGame.Get() : nullptr;
  if (hud) hud->StartLoadingWatchRewardAd();
  fc::Log::Info("=== Show reward ads. Ad loaded status: False");
  fc::Log::Info(" -- Show Reward Video Ads -- ");
  // No rewarded ad is ready: the player hears so, the button leaves its loading state, and
  // nothing is paid.
  if (main) main->CheckInternetReachable();
  if (main && main->Popup && main->Popup->PopupAlert)
    main->Popup->PopupAlert->Show(PopupAlert::kAdsNotReady);
  if (hud) hud->StopLoadingWatchRewardAd();
}

}  // namespace game
