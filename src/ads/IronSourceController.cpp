/*
 * Passes load and show requests on to one mediation service and gets the answers back as listener
 * callbacks, so a request made here ends in one of the On... handlers. Init has to run first,
 * since it registers the listener. GameInfo's pause flag goes up just before a full-screen ad is
 * shown and comes down in the close and show-failed handlers; sound goes off when the ad opens and
 * on again when it closes. View counters live in the save data and feed milestone events. A failed
 * interstitial or banner load schedules a delayed retry that goes through the same load call.
 */
#include "src/ads/IronSourceController.h"

#include <fmt/format.h>

#include <exception>

#include "engine/core/Log.h"
#include "platform/services/CrashReporter.h"
#include "src/ads/AdServices.h"
#include "src/ads/AdSinks.h"
#include "src/audio/AudioController.h"
#include "src/data/GameInfo.h"
#include "src/player/DataManager.h"
#include "src/services/ISCONST.h"

namespace game {

namespace {

using fc::platform::AdKind;

// Milestones fall at 5, 10, 15 and so on up to 50, ten for each counter; later views are counted
// but not reported.
constexpr int kCampaignStep = 5;
constexpr int kCampaignMax = 50;

// Zero needs its own test because 0 % 5 is 0 too. 45 and 50 pass, 47 fails the step and 55 the
// maximum.
bool IsCampaignCount(int n) { return n > 0 && n <= kCampaignMax && n % kCampaignStep == 0; }

// May be null when no sink is set, so callers test the result before they use it.
IAdAnalytics* Analytics() { return AdSinks::Get().analytics; }

}  // namespace

// Resolved again on each call. If `service` changes after Init, requests go to the new one at
// once, while the listener stays on the old one until Init runs again. With `service` null,
// AdServices must already hold a mediation service.
fc::platform::AdMediationService& IronSourceController::Service() {
  return service ? *service : *AdServices::Get().mediation;
}

void IronSourceController::Log(const std::string& msg) { fc::Log::Info("[Ironsource] " + msg); }

// The order matters: the settings go in before the service is started, and the listener is
// registered before the first load so that its result is not missed.
void IronSourceController::Init() {
  fc::platform::AdMediationService& s = Service();
  s.ShouldTrackNetworkState(true);
  // The child-directed flags of the mediated networks; the sixth is the one further network's
  // own key.
  s.SetMetaData("do_not_sell", "false");
  s.SetMetaData("is_child_directed", "false");
  s.SetMetaData("AdColony_COPPA", "false");
  s.SetMetaData("AdMob_TFCD", "false");
  s.SetMetaData("Pangle_COPPA", "0");
  s.SetMetaData("UnityAds_coppa", "false");
  s.SetMetaData("Vungle_coppa", "false");
  s.SetMetaData("Chartboost_Coppa", "false");

  const std::string& appKey = PLUGIN_ID::Get().IRONSOURCE_ANDROID_APP_KEY;
  // One call per ad kind, each with the same app key and that kind's own unit id.
  s.Init(appKey, {{AdKind::Rewarded, PLUGIN_ID::Get().IRONSOURCE_ANDROID_REWARD}});
  s.Init(appKey, {{AdKind::Interstitial, PLUGIN_ID::Get().IRONSOURCE_ANDROID_INTERSTITIAL}});
  s.Init(appKey, {{AdKind::Banner, PLUGIN_ID::Get().IRONSOURCE_ANDROID_BANNER}});
  Log(fmt::format("Init with param: App Key: {0}, Banner: {1}, Inter: {2}, Reward: {3}", appKey,
                  PLUGIN_ID::Get().IRONSOURCE_ANDROID_BANNER,
                  PLUGIN_ID::Get().IRONSOURCE_ANDROID_INTERSTITIAL,
                  PLUGIN_ID::Get().IRONSOURCE_ANDROID_REWARD));
  s.ValidateIntegration();

  // Subscribed once, however often Init runs: a second subscription would count every view
  // twice and pay every reward twice.
  if (_subscribed && _subscribed != &s) _subscribed->RemoveListener(this);
  s.AddListener(this);
  // Remembered so that a later Init or OnDestroy takes the listener off the service that really
  // has it, even if Service() returns another by then.
  _subscribed = &s;

  // Only the interstitial is requested at start; a banner waits for RequestBannerAd.
  LoadInterstitialAd();
}

void IronSourceController::OnDestroy() {
  // The service was given a plain pointer to this object, so it has to be withdrawn before the
  // object goes. The pointer is null when Init never ran.
  if (_subscribed) _subscribed->RemoveListener(this);
  _subscribed = nullptr;
  BaseController::OnDestroy();
}

void IronSourceController::LoadInterstitialAd() {
  fc::Log::Info("--> Load new inter Ad");
  Service().LoadInterstitial();
}

// Asks the service itself. _interAdsAvailable only records the outcome of the last load and
// decides whether a retry is needed.
bool IronSourceController::IsInterstitialAdLoaded() { return Service().IsInterstitialReady(); }

void IronSourceController::ShowInterstitialAd(const std::string& placement) {
  if (!IsInterstitialAdLoaded()) {
    fc::Log::Info("Interstitial ad is not ready yet");
    return;
  }
  // Raised before the show call, so that it already stands if the service answers at once, and a
  // failure reported during the call can still lower it.
  GameInfo::Get().IsPauseByShowOtherAds = true;
  if (auto* a = Analytics()) a->LogAdInterShow();
  Service().ShowInterstitial(placement);
}

// Each failed load schedules one more try, with no limit on their number, until a load succeeds.
// The flag is tested when the retry is scheduled, not when the timer fires.
void IronSourceController::RetryLoadInterstitialAds() {
  if (_interAdsAvailable) return;
  Log("Inter Ad load failed. Try again after 1s");
  // Real time: the retry pace does not follow the game's time scale.
  Invoke([this] { LoadInterstitialAd(); }, kRetrySeconds, true);
}

bool IronSourceController::IsRewardAdsLoaded() { return Service().IsRewardedVideoAvailable(); }

// The callback is kept here and run by OnRewardedAdRewarded. When no ad is ready it is dropped
// without being called, so a caller that needs an answer should check IsRewardAdsLoaded first.
void IronSourceController::ShowRewardAds(std::function<void()> callback) {
  if (!IsRewardAdsLoaded()) {
    fc::Log::Info("Rewarded ad is not ready yet.");
    return;
  }
  GameInfo::Get().IsPauseByShowOtherAds = true;
  Service().ShowRewardedVideo();
  _rewardCallback = std::move(callback);
}

void IronSourceController::LoadRewardAd() { fc::Log::Info("--> Manual load new video Ad"); }

// The first request and the retries both come through here, so a retried banner keeps the same
// size and place.
void IronSourceController::RequestBannerAd() {
  Service().LoadBanner(fc::platform::BannerSize::Smart, fc::platform::BannerPosition::Bottom);
}

void IronSourceController::RetryLoadBannerAds() {
  if (_bannerAdsAvailable) return;
  Log("Banner Ad load failed. Try again after 1s");
  Invoke([this] { RequestBannerAd(); }, kRetrySeconds, true);
}

void IronSourceController::ShowBanner() { Service().DisplayBanner(); }

void IronSourceController::HideBanner() { Service().HideBanner(); }

void IronSourceController::OnApplicationPause(bool paused) { Service().OnApplicationPause(paused); }

void IronSourceController::SoundOff() {
  // There may be no audio controller, in which case there is nothing to switch.
  if (auto* audio = AudioController::Instance()) audio->TurnOff();
}

void IronSourceController::SoundOn() {
  if (auto* audio = AudioController::Instance()) audio->TurnOn();
}

// Called after either counter has grown by one, so the sum meets each milestone on the very view
// that reaches it: 3 interstitials and 2 videos send campaign_ad_total_view_5. Run before the
// increment, it would report one view late.
void IronSourceController::TotalViewCheck() {
  const auto& save = *DataManager::Instance().SaveGameData;
  const int total = save.NumInterAdView + save.NumVideoAdView;
  if (IsCampaignCount(total))
    if (auto* a = Analytics())
      a->LogCampaignEvent("campaign_ad_total_view_" + std::to_string(total));
}

// ---- rewarded ---------------------------------------------------------------------------------

void IronSourceController::OnRewardedAdOpened() {
  fc::Log::Info("=== IronSource: RewardedVideoAdOpenedEvent");
  if (auto* a = Analytics()) a->LogShowVideoAd();
  SoundOff();
  auto& save = *DataManager::Instance().SaveGameData;
  // Counted on opening, not on reward, so a video closed early is still a view.
  save.NumVideoAdView += 1;
  if (IsCampaignCount(save.NumVideoAdView))
    if (auto* a = Analytics())
      a->LogCampaignEvent("campaign_ad_video_view_" + std::to_string(save.NumVideoAdView));
  TotalViewCheck();
  InvokeAction(ShowCallback);
}

void IronSourceController::OnRewardedAdClicked() {
  fc::Log::Info("=== IronSource: RewardedVideoAdClickedEvent");
}

void IronSourceController::OnRewardedAdClosed() {
  fc::Log::Info("=== IronSource: RewardedVideoAdClosedEvent");
  // Puts back what showing and opening changed. No reward is paid here: that comes as an event of
  // its own, and an ad closed without it pays nothing.
  GameInfo::Get().IsPauseByShowOtherAds = false;
  SoundOn();
  InvokeAction(CloseCallback);
}

void IronSourceController::OnRewardedAvailabilityChanged(bool available) {
  // Only logged: IsRewardAdsLoaded asks the service each time, so no copy of this state is kept.
  fc::Log::Info(fmt::format("=== IronSource: RewardAvailabilityChangedEvent - available = {0}",
                            available ? "True" : "False"));
}

void IronSourceController::OnRewardedAdStarted() {
  fc::Log::Info("=== IronSource: RewardedVideoAdStartedEvent");
}

void IronSourceController::OnRewardedAdEnded() {
  fc::Log::Info("=== IronSource: RewardedVideoAdEndedEvent");
}

void IronSourceController::OnRewardedAdRewarded(const std::string& /*placement*/) {
  fc::Log::Info("=== IronSource: RewardedVideoAdRewardedEvent");
  // A copy: the reward may ask for the next rewarded ad, which replaces the callback.
  auto reward = _rewardCallback;
  // The placement plays no part; what is paid is whatever the caller of ShowRewardAds passed in.
  InvokeAction(reward);
}

void IronSourceController::OnRewardedAdShowFailed(const fc::platform::AdError& /*error*/) {
  fc::Log::Info("=== IronSource: RewardedVideoAdShowFailedEvent");
  // Only the flag needs undoing, as sound is switched off on opening and not on the request.
  GameInfo::Get().IsPauseByShowOtherAds = false;
}

// ---- interstitial -----------------------------------------------------------------------------

void IronSourceController::OnInterstitialReady() {
  fc::Log::Info("=== IronSource: InterstitialAdReadyEvent");
  // While this is true, RetryLoadInterstitialAds returns without scheduling anything.
  _interAdsAvailable = true;
  if (auto* a = Analytics()) a->LogAdInterLoad(true);
}

void IronSourceController::OnInterstitialLoadFailed(const fc::platform::AdError& error) {
  const std::string code = std::to_string(error.code);
  Log("Inter Load Fail: " + error.description + " " + code + " " + code);
  // Has to be cleared before the retry call, which would otherwise return early on a true value
  // left by an earlier load.
  _interAdsAvailable = false;
  RetryLoadInterstitialAds();
  if (auto* a = Analytics()) a->LogAdInterLoad(false);
}

void IronSourceController::OnInterstitialShowSucceeded() {
  fc::Log::Info("=== IronSource: InterstitialAdShowSucceededEvent");
}

void IronSourceController::OnInterstitialShowFailed(const fc::platform::AdError& error) {
  Log("Inter Show Fail: " + error.description);
  GameInfo::Get().IsPauseByShowOtherAds = false;
}

void IronSourceController::OnInterstitialClicked() {
  fc::Log::Info("=== IronSource: InterstitialAdClickedEvent");
}

void IronSourceController::OnInterstitialOpened() {
  fc::Log::Info("=== IronSource: InterstitialAdOpenedEvent");
  fc::Log::Info("==> Handle On Ad Show");
  // Marks the ad as really on screen, whereas LogAdInterShow in ShowInterstitialAd marks the
  // request.
  if (auto* a = Analytics()) a->LogEvent("ad_inter_show");
  auto& save = *DataManager::Instance().SaveGameData;
  // One view can send two campaign events: the 10th interstitial sends campaign_ad_inter_view_10,
  // and with 5 videos already seen TotalViewCheck adds campaign_ad_total_view_15.
  save.NumInterAdView += 1;
  if (IsCampaignCount(save.NumInterAdView))
    if (auto* a = Analytics())
      a->LogCampaignEvent("campaign_ad_inter_view_" + std::to_string(save.NumInterAdView));
  TotalViewCheck();
  SoundOff();
  InvokeAction(ShowCallback);
}

void IronSourceController::OnInterstitialClosed() {
  fc::Log::Info("=== IronSource: InterstitialAdClosedEvent");
  // Flag and sound are restored first, so the callbacks run with the game back in its normal
  // state. The OnAdClosedEvent handlers run before CloseCallback.
  GameInfo::Get().IsPauseByShowOtherAds = false;
  SoundOn();
  InvokeAction(OnAdClosedEvent);
  InvokeAction(CloseCallback);
}

// ---- banner -----------------------------------------------------------------------------------

void IronSourceController::OnBannerLoaded() { _bannerAdsAvailable = true; }

void IronSourceController::OnBannerLoadFailed(const fc::platform::AdError& error) {
  const std::string code = std::to_string(error.code);
  Log("Banner Load Fail: " + error.description + " " + code + " " + code);
  // As with the interstitial, this must drop before the retry call or no retry is scheduled.
  _bannerAdsAvailable = false;
  RetryLoadBannerAds();
}

void IronSourceController::OnBannerScreenPresented() {
  if (auto* a = Analytics()) a->LogEvent("ad_banner_show");
}

// ---- impression revenue -----------------------------------------------------------------------

void IronSourceController::OnImpressionDataReady(const fc::platform::ImpressionData* data) {
  fc::Log::Info("--> ImpressionSuccessEvent impressionData = " + (data ? data->ToString() : ""));
  // Stops only when the data or its revenue is absent; a revenue of 0 is present and still gets
  // reported.
  if (!data || !data->revenue) return;
  const double revenue = *data->revenue;
  // Keeps a std::exception thrown by a sink from travelling back into the ad service that raised
  // this event. Attribution goes first, so if it throws, the analytics report is skipped too.
  try {
    if (auto* attribution = AdSinks::Get().attribution)
      attribution->LogRevenue(MediationNetwork::IronSource, data->adNetwork, data->adUnit, revenue,
                              "USD");
    if (auto* a = Analytics()) {
      const std::string desc = std::string(kParameterAdPlatform) + ": Max" + "-" +
                               kParameterAdFormat + ": " + data->instanceName + "-" +
                               kParameterCurrency + ": USD" + "-" +
                               fmt::format("{0}: {1}", kParameterValue, revenue);
      // The same values go out twice, first as one line of text and then as separate parameters
      // with the revenue as a number.
      a->LogString("ad_impression_ironsource", desc);
      a->LogEventFirebase("ad_impression_ironsource", {{kParameterAdPlatform, std::string("Max")},
                                                       {kParameterAdFormat, data->instanceName},
                                                       {kParameterCurrency, std::string("USD")},
                                                       {kParameterValue, revenue}});
    }
  } catch (const std::exception& e) {
    fc::Log::Error(std::string("[Ironsource] impression revenue report failed: ") + e.what());
    if (auto* crash = AdServices::Get().crashReporter)
      crash->RecordError(std::string("impression revenue report: ") + e.what());
  }
}

}  // namespace game
