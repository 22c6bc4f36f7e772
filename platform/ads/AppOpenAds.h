// The app-open ad service as the game uses it: start it, load an ad for an ad unit, show the
// loaded ad and hear its events, and run an action on the main thread. Its completion callbacks
// may come from any thread; whoever touches game state in them hands them to RunOnMainThread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"

namespace fc::platform {

enum class ScreenOrientation { Portrait, Landscape };

// Targeting of a load; the game always sends the default one.
struct AdRequest {
  std::map<std::string, std::string> extras;
};

struct InitializationStatus {
  // Adapter name → ready or not.
  std::map<std::string, bool> adapters;
  // "{house: ready}" style text for the log.
  std::string ToString() const;
};

// One loaded app-open ad. Its events are set by the owner before Show and may be raised on any
// thread.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;

  std::function<void()> OnAdDidDismissFullScreenContent;
  std::function<void(const AdError&)> OnAdFailedToPresentFullScreenContent;
  std::function<void()> OnAdDidPresentFullScreenContent;
  std::function<void()> OnAdDidRecordImpression;
  std::function<void(const AdValue&)> OnPaidEvent;

  virtual void Show() = 0;
  virtual const std::string& adUnitId() const = 0;
};

class AppOpenAdService {
 public:
  using InitCallback = std::function<void(const InitializationStatus&)>;
  // Exactly one of `ad` and `error` is set.
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

  virtual ~AppOpenAdService() = default;
  virtual void Initialize(InitCallback done) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                             const AdRequest& request, LoadCallback done) = 0;
  // Runs `action` on the main thread on the next frame.
  virtual void RunOnMainThread(std::function<void()> action) = 0;
};

}  // namespace fc::platform
