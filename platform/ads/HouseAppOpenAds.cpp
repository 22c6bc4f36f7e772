/*
 * Loads app-open ads and shows them through the shared ad network. A load decides its fill at
 * once, waits out the unit's latency in the network and then hands the caller either a new ad or
 * an error. Showing an ad puts up the overlay and posts the ad's events instead of raising them
 * inside the call. Callbacks held by the network may outlast the service, so they are tied to
 * life_, a shared token that the destructor drops.
 */
#include "platform/ads/HouseAppOpenAds.h"

#include <cmath>

#include "engine/core/Log.h"

namespace fc::platform {

namespace {
constexpr const char* kPrefix = "[HouseAds] ";
}  // namespace

// One served app-open ad: shown once, through the network's overlay.
class HouseAppOpenAds::Ad : public AppOpenAd {
 public:
  // Takes the token weakly: the game may hold the ad longer than the service lives, and service_
  // must not be touched after that.
  Ad(HouseAppOpenAds& service, std::string unitId)
      : service_(service), unitId_(std::move(unitId)), life_(service.life_) {}

  const std::string& adUnitId() const override { return unitId_; }
  bool used() const { return used_; }

  void Show() override {
    if (life_.expired()) return;  // the service is gone
    HouseAdNetwork& network = service_.network_;
    // Copies the handler now, so a failure goes to the one set when Show was called, while the
    // success events look theirs up when they are raised. The lambda captures by reference and
    // must not be kept beyond this call.
    auto failed = [&](AdError e) {
      ++network.counters(AdKind::OpenAd).showFailures;
      auto onFailed = OnAdFailedToPresentFullScreenContent;
      network.Post(service_.Guard([onFailed, e] {
        if (onFailed) onFailed(e);
      }));
    };
    if (used_) return failed({AdErrorCode::kAlreadyShown, "The ad has already been shown"});
    HouseAdNetwork::FullScreenAd ad;
    ad.kind = AdKind::OpenAd;
    ad.countdown = network.settings().kind(AdKind::OpenAd).countdown;
    ad.closableBeforeEnd = true;
    // The handlers are read when the event is raised, so ones set after Show still hear it.
    std::weak_ptr<AppOpenAd> self = weak_;
    // Holds the ad weakly, so the game must keep its own pointer to hear the dismissal. The token
    // is tested by hand because onClosed takes an argument and Guard wraps only functions without
    // one.
    ad.onClosed = [&network, self, guard = std::weak_ptr<int>(service_.life_)](bool) {
      if (guard.expired()) return;
      network.Post([self] {
        if (auto a = self.lock(); a && a->OnAdDidDismissFullScreenContent)
          a->OnAdDidDismissFullScreenContent();
      });
    };
    if (!network.ShowFullScreen(std::move(ad)))
      return failed({AdErrorCode::kScreenBusy, "Another ad is on screen"});
    // Set only once the network has accepted the ad, so one refused because the screen was busy
    // can be tried again.
    used_ = true;
    ++network.counters(AdKind::OpenAd).impressions;
    const std::optional<double> revenue = network.settings().kind(AdKind::OpenAd).revenue;
    network.Post(service_.Guard([self] {
      if (auto a = self.lock(); a && a->OnAdDidPresentFullScreenContent)
        a->OnAdDidPresentFullScreenContent();
    }));
    network.Post(service_.Guard([self] {
      if (auto a = self.lock(); a && a->OnAdDidRecordImpression) a->OnAdDidRecordImpression();
    }));
    if (revenue) {
      // The amount is in millionths of a dollar: a revenue of 0.0125 becomes 12500. Rounding keeps
      // a tiny floating-point error from costing a unit.
      AdValue value{static_cast<int64_t>(std::llround(*revenue * 1'000'000.0)),
                    AdPrecision::Estimated, "USD"};
      network.Post(service_.Guard([self, value] {
        if (auto a = self.lock(); a && a->OnPaidEvent) a->OnPaidEvent(value);
      }));
    }
  }

  // Set by LoadAppOpenAd right after make_shared, since the owning pointer does not exist yet in
  // the constructor. If it stayed empty, the events of a shown ad would reach nobody.
  std::weak_ptr<AppOpenAd> weak_;

 private:
  HouseAppOpenAds& service_;
  std::string unitId_;
  std::weak_ptr<int> life_;
  bool used_ = false;
};

HouseAppOpenAds::HouseAppOpenAds(HouseAdNetwork& network) : network_(network) {}

// Callbacks of this service still held by the network do nothing from here on, and ads the game
// still holds ignore Show.
HouseAppOpenAds::~HouseAppOpenAds() { life_.reset(); }

std::function<void()> HouseAppOpenAds::Guard(std::function<void()> fn) {
  std::weak_ptr<int> alive = life_;
  return [alive, fn = std::move(fn)] {
    if (alive.lock() && fn) fn();
  };
}

void HouseAppOpenAds::Initialize(InitCallback done) {
  network_.Post(Guard([this, done = std::move(done)] {
    initialized_ = true;
    InitializationStatus status;
    status.adapters["house"] = true;
    if (done) done(status);
  }));
}

void HouseAppOpenAds::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                                    const AdRequest& /*request*/, LoadCallback done) {
  // With nobody to receive the ad, no load is made and no counter moves.
  if (!done) return;
  if (adUnitId.empty()) {
    Log::Error(std::string(kPrefix) + "app-open load without an ad-unit id refused");
    // Even this refusal is posted, so done does not run inside the load call. The error is a local
    // of the callback, so done must not keep the pointer.
    network_.Post(Guard([done] {
      AdError e{AdErrorCode::kInvalidAdUnit, "Invalid ad unit id"};
      done(nullptr, &e);
    }));
    return;
  }
  if (orientation != ScreenOrientation::Portrait)
    Log::Warning(std::string(kPrefix) + "app-open ad asked for in landscape; served in portrait");
  // The result is drawn now and carried into the delayed callback, so a later change of the
  // settings leaves this load alone.
  const bool fills = network_.settings().NextFill(AdKind::OpenAd, adUnitId, network_.random());
  ++network_.counters(AdKind::OpenAd).loads;
  network_.After(network_.settings().LatencyFor(AdKind::OpenAd, adUnitId),
                 Guard([this, adUnitId, fills, done] {
                   network_.CountUnitLoad(adUnitId, fills);
                   if (!fills) {
                     ++network_.counters(AdKind::OpenAd).noFills;
                     AdError e{AdErrorCode::kNoFill, "No fill"};
                     done(nullptr, &e);
                     return;
                   }
                   ++network_.counters(AdKind::OpenAd).fills;
                   auto ad = std::make_shared<Ad>(*this, adUnitId);
                   ad->weak_ = ad;
                   // Forgets ads that nobody holds any more, so the list does not grow with each
                   // load.
                   std::erase_if(handedOut_, [](const auto& w) { return w.expired(); });
                   handedOut_.push_back(ad);
                   done(ad, nullptr);
                 }));
}

void HouseAppOpenAds::RunOnMainThread(std::function<void()> action) {
  if (action) network_.Post(Guard(std::move(action)));
}

// An ad its owner dropped without showing is not counted, because the list holds ads only weakly.
int HouseAppOpenAds::waitingAds() const {
  int n = 0;
  for (const auto& w : handedOut_)
    if (auto a = w.lock(); a && !a->used()) ++n;
  return n;
}

nlohmann::json HouseAppOpenAds::State() const {
  return {{"initialized", initialized_}, {"openAdsWaiting", waitingAds()}};
}

}  // namespace fc::platform
