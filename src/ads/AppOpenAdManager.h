// The app-open ad: one lazily created manager that loads an ad from the first of three ad units
// that fills, keeps it for at most 4 hours, and shows it on request no more often than
// WaitTimeBetweenShowOpenAd. Every service callback is handed to the main thread through the
// service's executor before it touches this state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "platform/ads/AppOpenAds.h"

namespace game {

class AppOpenAdManager {
 public:
  static constexpr double kAdLifetimeHours = 4;

  AppOpenAdManager();
  virtual ~AppOpenAdManager();
  AppOpenAdManager(const AppOpenAdManager&) = delete;
  AppOpenAdManager& operator=(const AppOpenAdManager&) = delete;

  static AppOpenAdManager& Instance();
  // Puts another manager in place (a test's); null makes a fresh one on the next Instance().
  static void SetInstance(std::unique_ptr<AppOpenAdManager> manager);

  // The service's option to pause the app while an ad covers it (iOS).
  bool iOSAppPauseOnBackground = false;

  // An ad was asked to show / closed or failed to present / a load was asked for while an ad
  // was already waiting.
  std::function<void()> ShowCallback;
  std::function<void()> CloseCallback;
  std::function<void()> ShowFailCallback;
  // The value of each paid impression.
  std::function<void(const fc::platform::AdValue&)> PaidCallback;

  // The service used; null takes AdServices::Get().openAds.
  fc::platform::AppOpenAdService* service = nullptr;

  // An ad is loaded and less than 4 hours old (UTC).
  virtual bool IsAdAvailable() const;
  virtual void LoadAd();
  virtual void ShowAdIfAvailable();

  int adUnitIndex() const { return _adUnitIndex; }
  bool IsShowingAd() const { return isShowingAd; }
  bool IsLoading() const { return _isLoading; }

 private:
  fc::platform::AppOpenAdService& Service();
  const std::string& AdUnitForIndex() const;
  void HandleLoaded(std::shared_ptr<fc::platform::AppOpenAd> loaded, bool failed,
                    const std::string& reason);
  // Hands `fn` to the main thread, and runs it only while this manager lives.
  std::function<void()> OnMainThread(fc::platform::AppOpenAdService* s,
                                     std::function<void(AppOpenAdManager&)> fn);

  std::shared_ptr<fc::platform::AppOpenAd> ad;
  bool isShowingAd = false;
  fc::DateTime loadTime = fc::DateTime::MinValue();
  fc::DateTime _lastTimeShowAds = fc::DateTime::MinValue();
  int _adUnitIndex = 1;
  // A load is on its way. Another LoadAd meanwhile is ignored: two chains of loads would each
  // move the unit index on their failures and skip units.
  bool _isLoading = false;
  std::shared_ptr<AppOpenAdManager*> _self;
};

}  // namespace game
