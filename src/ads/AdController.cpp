#include "src/ads/AdController.h"

#include <fmt/format.h>

#include <exception>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/ads/AppOpenAds.h"
#include "platform/services/CrashReporter.h"
#include "src/ads/AdServices.h"
#include "src/ads/AdSinks.h"
#include "src/ads/AppOpenAdManager.h"
#include "src/ads/IronSourceController.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameInfo.h"
#include "src/player/DataManager.h"
#include "src/services/AnalyticController.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupAlert.h"
#include "src/shell/PopupController.h"
#include "src/shell/UIGameController.h"

namespace game {

namespace {

IAdAnalytics* Analytics() { return AdSinks::Get().analytics; }

UIGameController* Hud() {
  auto* main = BaseController::MainController();
  return main ? main->UIGame.Get() : nullptr;
}

}  // namespace

void AdController::Awake() {
  AdClientController = gameObject()->GetComponentInChildren<IronSourceController>(true);
  if (!AdClientController) {
    // A scene that did not build the adapter still gets one, so that every operation here has
    // somewhere to go instead of silently doing nothing.
    fc::GameObject* child = fc::GameObject::Create("IronSourceController", gameObject());
    AdClientController = child->AddComponent<IronSourceController>();
  }
  _lastTimeShowAds = fc::DateTime::MinValue();
  _lastTimeShowVideoAds = fc::DateTime::MinValue();
  _createdAt = fc::Clock::Now();
}

void AdController::Start() {
  fc::Ref<AdController> self(this);
  AppOpenAdManager& openAd = AppOpenAdManager::Instance();
  openAd.ShowCallback = [self] {
    if (self) self->HideBannerAds();
  };
  openAd.CloseCallback = [self] {
    if (!self) return;
    if (auto* a = Analytics()) a->LogAppOpenShowAd(true);
    self->DelayShowBannerAds();
  };
  openAd.ShowFailCallback = [] {
    if (auto* a = Analytics()) a->LogAppOpenShowAd(false);
  };
  openAd.PaidCallback = [self](const fc::platform::AdValue& value) {
    if (self) self->HandleOnPaidOpenAd(value);
  };
  // The game's own full-screen ads cover the banner as well: it steps aside while one is on
  // screen and comes back a second after it closes, as after an app-open ad.
  if (AdClientController) {
    AdClientController->ShowCallback = [self] {
      if (!self) return;
      self->CancelBannerReshow();
      self->HideBannerAds();
    };
    AdClientController->CloseCallback = [self] {
      if (self) self->DelayShowBannerAds();
    };
  }
}

fc::DateTime AdController::RunStart() const {
  auto* main = MainController();
  return main ? main->TimeStart : _createdAt;
}

void AdController::InitAds() {
  if (!ConfigGame::Get().EnableAds || !AdClientController) return;
  _adsStarted = true;
  AdClientController->SetConsent(DataManager::Instance().UserData->IsAcceptGDPR());
  AdClientController->Init();

  // InitAds runs from the main controller and again from the consent popup. The close reaction
  // is subscribed once: a second subscription would run every continuation twice and count
  // each close twice.
  if (!_interCloseSubscribed) {
    _interCloseSubscribed = true;
    fc::Ref<AdController> self(this);
    AdClientController->OnAdClosedEvent.push_back([self] {
      fc::Log::Info("Ad Inter Close Callback");
      if (self) self->HandleInterAdClose();
    });
  }

  // The app-open service is started once as well: a second start would ask for a second load,
  // which the manager answers with a failed-show report while the first ad waits.
  if (_openAdsStarted) return;
  fc::platform::AppOpenAdService* service = AdServices::Get().openAds;
  if (!service) return;
  _openAdsStarted = true;
  // The completion may come from any thread: only a shared pointer is copied there, and the
  // controller is looked at on the main thread.
  auto self = std::make_shared<fc::Ref<AdController>>(this);
  service->Initialize([service, self](const fc::platform::InitializationStatus& status) {
    std::string text = status.ToString();
    service->RunOnMainThread([self, text] {
      fc::Log::Info(fmt::format("[Google ads] Initialization complete. Status: {0}", text));
      if (*self) AppOpenAdManager::Instance().LoadAd();
    });
  });
}

void AdController::LoadInterstitial() {
  if (!ConfigGame::Get().EnableAds || !AdClientController) return;
  AdClientController->LoadInterstitialAd();
}

bool AdController::PacingAllowsInterstitial() const {
  if (DataManager::Instance().UserData->CurrentLevel() <
      ISCONST::Get().RemoteConfig.LevelStartForShowInterAd)
    return false;
  const fc::DateTime now = fc::Clock::Now();
  const fc::DateTime since =
      _lastTimeShowAds == fc::DateTime::MinValue() ? RunStart() : _lastTimeShowAds;
  if (!((now - since).TotalSeconds() > ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd))
    return false;
  if (_lastTimeShowVideoAds == fc::DateTime::MinValue()) return true;
  return (now - _lastTimeShowVideoAds).TotalSeconds() >
         ISCONST::Get().RemoteConfig.WaitTimeAfterShowVideoAd;
}

void AdController::ShowFullAdsWithMinDelay(std::function<void()> closeCallback) {
  if (ConfigGame::Get().EnableAds && AdClientController && PacingAllowsInterstitial()) {
    fc::Log::Info("==> Show Full Ads Delay");
    if (AdClientController->IsInterstitialAdLoaded()) {
      auto* main = MainController();
      const std::string placement =
          main && main->AnalyticController ? main->AnalyticController->AdInterPositionName : "";
      AdClientController->ShowInterstitialAd(placement);
      // Should the ad then fail to show, this continuation waits for the next interstitial's
      // close (or is replaced by the next shown one); no caller hands one in today.
      InterCloseCallback = std::move(closeCallback);
      return;
    }
    AdClientController->LoadInterstitialAd();
  }
  InvokeAction(closeCallback);
}

void AdController::HandleInterAdClose() {
  InvokeAction(InterCloseCallback);
  _lastTimeShowAds = fc::Clock::Now();
  if (AdClientController && !AdClientController->IsInterstitialAdLoaded())
    AdClientController->LoadInterstitialAd();
}

bool AdController::IsRewardLoaded() {
  return AdClientController && AdClientController->IsRewardAdsLoaded();
}

void AdController::ShowRewardAds(std::function<void()> closeCallback) {
  if (!ConfigGame::Get().EnableAds) return;
  if (ISCONST::Get().Debugging.EnableSkipReward) {
    InvokeAction(closeCallback);
    return;
  }
  if (auto* hud = Hud()) hud->StartLoadingWatchRewardAd();
  const bool loaded = IsRewardLoaded();
  fc::Log::Info(
      fmt::format("=== Show reward ads. Ad loaded status: {0}", loaded ? "True" : "False"));
  fc::Log::Info(" -- Show Reward Video Ads -- ");
  if (!loaded) {
    HandleWhenRewardAdNotLoaded();
    return;
  }
  if (auto* hud = Hud()) hud->StopLoadingWatchRewardAd();
  fc::Ref<AdController> self(this);
  AdClientController->ShowRewardAds([self, closeCallback = std::move(closeCallback)] {
    if (self) self->HandleWhenRewardAds(closeCallback);
  });
}

void AdController::HandleWhenRewardAdNotLoaded() {
  auto* main = MainController();
  if (main) main->CheckInternetReachable();
  if (main && main->Popup && main->Popup->PopupAlert)
    main->Popup->PopupAlert->Show(PopupAlert::kAdsNotReady);
  if (auto* hud = Hud()) hud->StopLoadingWatchRewardAd();
}

void AdController::HandleWhenRewardAds(const std::function<void()>& closeCallback) {
  _lastTimeShowVideoAds = fc::Clock::Now();
  InvokeAction(closeCallback);
}

void AdController::ReloadRewardAndInterAds() {
  if (!ConfigGame::Get().EnableAds || !AdClientController) return;
  if (!AdClientController->IsInterstitialAdLoaded()) AdClientController->LoadInterstitialAd();
}

void AdController::LoadBannerBotWhenLoadSceneGameDone() {
  if (!ConfigGame::Get().EnableAds || !AdClientController) return;
  fc::Log::Info("Show Ads Banner Bot");
  AdClientController->RequestBannerAd();
  AdClientController->ShowBanner();
  if (auto* a = Analytics()) a->LogEvent("ad_banner_show");
}

void AdController::ShowBannerAds() {
  if (!ConfigGame::Get().EnableAds || !AdClientController) return;
  fc::Log::Info("==> Show Banner Ads");
  AdClientController->ShowBanner();
}

void AdController::HideBannerAds() {
  if (!ConfigGame::Get().EnableAds || !AdClientController) return;
  fc::Log::Info("==> Hide Banner Ads");
  AdClientController->HideBanner();
}

void AdController::CancelBannerReshow() {
  if (_pendingBannerShow) StopRoutine(_pendingBannerShow);
  _pendingBannerShow = {};
}

void AdController::DelayShowBannerAds() {
  CancelBannerReshow();
  // Real time: the second after an ad closes does not stretch with the game's time scale.
  _pendingBannerShow = Invoke(
      [this] {
        _pendingBannerShow = {};
        ShowBannerAds();
      },
      kBannerReshowSeconds, true);
}

void AdController::OnApplicationPause(bool paused) {
  if (paused) return;
  fc::Log::Info(std::string("Pause Game: ") + "False" + " " +
                (GameInfo::Get().IsPauseByShowOtherAds ? "True" : "False"));
  if (GameInfo::Get().IsPauseByShowOtherAds) {
    GameInfo::Get().IsPauseByShowOtherAds = false;
    return;
  }
  fc::Log::Info("APP OPEN SHOW AD IF AVAILABLE <--");
  AppOpenAdManager::Instance().ShowAdIfAvailable();
}

void AdController::HandleOnPaidOpenAd(const fc::platform::AdValue& adValue) {
  try {
    const char* precision = fc::platform::AdPrecisionName(adValue.precision);
    fc::Log::Info(fmt::format(
        "HandleAdPaidEvent OpenAd received with ad value (in micros):{0}, precision: {1}, "
        "currency:{2} from ad network adapter {3}",
        adValue.valueMicros, precision, adValue.currencyCode, "Unknown"));
    // Single precision, as the revenue has always been reported: both reports carry the same
    // rounded value.
    const double value = static_cast<double>(static_cast<float>(adValue.valueMicros) / 1000000.0f);
    if (auto* attribution = AdSinks::Get().attribution)
      attribution->LogRevenue(MediationNetwork::GoogleAdMob, "Unknown", "OpenAd", value,
                              adValue.currencyCode);
    if (auto* a = Analytics())
      a->LogEventFirebase("paid_ad_impression",
                          {{"valuemicros", static_cast<int64_t>(adValue.valueMicros)},
                           {"currency", adValue.currencyCode},
                           {"precision", std::string(precision)},
                           {"adunitid", PLUGIN_ID::Get().ADMOB_ANDROID_OPEN},
                           {"network", std::string("Unknown")},
                           {"value", value}});
  } catch (const std::exception& e) {
    fc::Log::Error(std::string("HandleAdPaidEvent OpenAd failed: ") + e.what());
    if (auto* crash = AdServices::Get().crashReporter)
      crash->RecordError(std::string("open ad revenue report: ") + e.what());
  }
}

}  // namespace game
