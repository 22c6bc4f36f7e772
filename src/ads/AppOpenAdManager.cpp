/*
 * Keeps at most one app-open ad ready and shows it on request. LoadAd asks the service for a unit,
 * HandleLoaded stores the ad or moves on to the next unit, and ShowAdIfAvailable presents it once
 * the minimum interval has passed; closing or failing to present starts the next load. Service
 * callbacks hop to the main thread before touching the manager, and reach it through a weak
 * reference to a shared cell, so late ones do nothing once it is gone.
 */
#include "src/ads/AppOpenAdManager.h"

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "src/ads/AdServices.h"
#include "src/services/ISCONST.h"
#include "src/util/GameContext.h"

namespace game {

namespace {
std::unique_ptr<AppOpenAdManager>& Slot() {
  // One per run: a part of the run's context.
  struct Held {
    std::unique_ptr<AppOpenAdManager> manager;
  };
  return Context().Part<Held>().manager;
}

constexpr int kUnitCount = 3;
}  // namespace

AppOpenAdManager::AppOpenAdManager() : _self(std::make_shared<AppOpenAdManager*>(this)) {}

// Clears the cell for a callback that still holds it locked; the others find their weak reference
// expired.
AppOpenAdManager::~AppOpenAdManager() { *_self = nullptr; }

AppOpenAdManager& AppOpenAdManager::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<AppOpenAdManager>();
  return *slot;
}

// The previous manager is destroyed here, which disarms its outstanding callbacks. Passing null
// makes the next Instance() build a fresh one.
void AppOpenAdManager::SetInstance(std::unique_ptr<AppOpenAdManager> manager) {
  Slot() = std::move(manager);
}

fc::platform::AppOpenAdService& AppOpenAdManager::Service() {
  return service ? *service : *AdServices::Get().openAds;
}

// The outer function may run on the service's thread, so it only copies the weak reference; the
// manager is looked up inside the main-thread step. The service is held as a raw pointer and must
// outlive the callbacks.
std::function<void()> AppOpenAdManager::OnMainThread(fc::platform::AppOpenAdService* s,
                                                     std::function<void(AppOpenAdManager&)> fn) {
  std::weak_ptr<AppOpenAdManager*> weak = _self;
  return [s, weak, fn = std::move(fn)] {
    s->RunOnMainThread([weak, fn] {
      if (auto self = weak.lock(); self && *self) fn(**self);
    });
  };
}

// An expired ad counts as missing, so LoadAd may replace it.
bool AppOpenAdManager::IsAdAvailable() const {
  return ad && (fc::Clock::UtcNow() - loadTime).TotalHours() < kAdLifetimeHours;
}

const std::string& AppOpenAdManager::AdUnitForIndex() const {
  switch (_adUnitIndex) {
    case 2: return PLUGIN_ID::Get().ADMOB_ANDROID_OPEN_2;
    case 3: return PLUGIN_ID::Get().ADMOB_ANDROID_OPEN_3;
    default: return PLUGIN_ID::Get().ADMOB_ANDROID_OPEN;
  }
}

void AppOpenAdManager::LoadAd() {
  if (IsAdAvailable()) {
    if (ShowFailCallback) ShowFailCallback();
    return;
  }
  if (_isLoading) {
    fc::Log::Info("[Open Ads] a load is already on its way");
    return;
  }
  fc::Log::Info("[Open Ads] adUnit: " + PLUGIN_ID::Get().ADMOB_ANDROID_OPEN + " - " +
                PLUGIN_ID::Get().ADMOB_ANDROID_OPEN_2 + " - " +
                PLUGIN_ID::Get().ADMOB_ANDROID_OPEN_3);
  fc::platform::AppOpenAdService* s = &Service();
  // Set before the request, so an answer handled during the call is not overwritten.
  _isLoading = true;
  std::weak_ptr<AppOpenAdManager*> weak = _self;
  s->LoadAppOpenAd(AdUnitForIndex(), fc::platform::ScreenOrientation::Portrait, {},
                   [s, weak](std::shared_ptr<fc::platform::AppOpenAd> loaded,
                             const fc::platform::AdError* error) {
                     const bool failed = !loaded;
                     // The error is a bare pointer, so its text is copied before the hop to the
                     // main thread.
                     std::string reason = error ? error->description : std::string();
                     if (failed && reason.empty()) reason = "no ad";
                     s->RunOnMainThread([weak, loaded, failed, reason] {
                       if (auto self = weak.lock(); self && *self)
                         (*self)->HandleLoaded(loaded, failed, reason);
                     });
                   });
}

void AppOpenAdManager::HandleLoaded(std::shared_ptr<fc::platform::AppOpenAd> loaded, bool failed,
                                    const std::string& reason) {
  // Cleared first, because the LoadAd below would otherwise return at the loading check.
  _isLoading = false;
  if (failed) {
    fc::Log::Info(fmt::format("Failed to load OPEN AD the ad. (reason: {0}), adUnit {1}", reason,
                              _adUnitIndex));
    // Starting at unit 1, failures lead to 2, then 3; the next gives 4, which exceeds kUnitCount,
    // so the index returns to 1 and loading stops until asked again.
    _adUnitIndex += 1;
    if (_adUnitIndex <= kUnitCount)
      LoadAd();
    else
      _adUnitIndex = 1;  // the next request starts again from the first unit
    return;
  }
  // The unit index stays, so the unit that filled is tried first next time.
  ad = std::move(loaded);
  loadTime = fc::Clock::UtcNow();
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable()) {
    LoadAd();
    return;
  }
  if (isShowingAd) return;
  const double sinceLastShow = (fc::Clock::UtcNow() - _lastTimeShowAds).TotalSeconds();
  if (sinceLastShow < ISCONST::Get().RemoteConfig.WaitTimeBetweenShowOpenAd) return;

  fc::platform::AppOpenAdService* s = &Service();
  // Used only for comparison. Capturing the shared pointer in the ad's own handlers would make the
  // ad keep itself alive.
  const fc::platform::AppOpenAd* shown = ad.get();
  // Each handler forgets the ad only if it is still the one held: a newer ad may have come.
  ad->OnAdDidDismissFullScreenContent = OnMainThread(s, [shown](AppOpenAdManager& m) {
    fc::Log::Info("Closed app open ad");
    // Dropped before LoadAd, which would otherwise find this ad still available and report a
    // failed show instead of loading.
    if (m.ad.get() == shown) m.ad.reset();
    m.isShowingAd = false;
    m.LoadAd();
    if (m.CloseCallback) m.CloseCallback();
  });
  // Written out because this event carries an argument, which OnMainThread's parameterless
  // function cannot take.
  ad->OnAdFailedToPresentFullScreenContent = [s, weak = std::weak_ptr(_self),
                                              shown](const fc::platform::AdError&) {
    s->RunOnMainThread([weak, shown] {
      auto self = weak.lock();
      if (!self || !*self) return;
      AppOpenAdManager& m = **self;
      if (m.ad.get() == shown) m.ad.reset();
      m.LoadAd();
      if (m.CloseCallback) m.CloseCallback();
    });
  };
  ad->OnAdDidPresentFullScreenContent = OnMainThread(s, [](AppOpenAdManager& m) {
    fc::Log::Info("Displayed app open ad");
    m.isShowingAd = true;
  });
  ad->OnAdDidRecordImpression =
      OnMainThread(s, [](AppOpenAdManager&) { fc::Log::Info("Recorded ad impression"); });
  ad->OnPaidEvent = [s, weak = std::weak_ptr(_self)](const fc::platform::AdValue& value) {
    s->RunOnMainThread([weak, value] {
      auto self = weak.lock();
      if (!self || !*self) return;
      fc::Log::Info(fmt::format("Received paid event. (currency: {0}, value: {1}",
                                value.currencyCode, value.valueMicros));
      if ((*self)->PaidCallback) (*self)->PaidCallback(value);
    });
  };

  // The interval counts from the request to show, not from the close.
  std::shared_ptr<fc::platform::AppOpenAd> showing = ad;
  // The local reference keeps the ad alive through the call, even if a handler resets the held one
  // meanwhile.
  showing->Show();
  _lastTimeShowAds = fc::Clock::UtcNow();
  if (ShowCallback) ShowCallback();
}

}  // namespace game
