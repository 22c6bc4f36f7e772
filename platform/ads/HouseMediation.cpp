/*
 * Serves interstitial, rewarded and banner ads from the shared ad network and reports to
 * registered listeners. Init records one ad unit per kind; interstitials and banners then load on
 * request, while rewarded ads load by themselves after the start, a close or a missed fill. A load
 * draws its fill at once, waits out its latency in the network and then updates the state that
 * decides whether an ad can be shown. Outcomes of a direct call are posted through Emit, while
 * delayed load results go straight to Notify.
 */
#include "platform/ads/HouseMediation.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace fc::platform {

namespace {

constexpr const char* kPrefix = "[HouseAds] ";

// Gives the adUnit text of the impression data, which names the format; the configured unit id
// travels in instanceName instead.
const char* ImpressionUnit(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded_video";
    case AdKind::Banner: return "banner";
    case AdKind::OpenAd: return "app_open";
  }
  return "unknown";
}

}  // namespace

HouseMediation::HouseMediation(HouseAdNetwork& network) : network_(network) {}

HouseMediation::~HouseMediation() {
  // The token goes first, so guarded callbacks still held by the network no longer reach this
  // object.
  life_.reset();
  // A banner of this service must not outlive it on screen.
  network_.HideBanner();
}

// Ties fn to the life of the service. The wrapper holds the token only weakly, so it does not
// prolong that life; callbacks that capture this and are handed to the network need it. An empty
// fn does nothing.
std::function<void()> HouseMediation::Guard(std::function<void()> fn) {
  std::weak_ptr<int> alive = life_;
  return [alive, fn = std::move(fn)] {
    if (alive.lock() && fn) fn();
  };
}

// Walks a copy of the list but checks each entry against the live one just before the call. If the
// first listener removes the second, the second is skipped; one added during the event first hears
// the next event.
template <class F>
void HouseMediation::Notify(F event) {
  // Listeners may remove themselves (or others) while they hear an event.
  std::vector<AdMediationListener*> now = listeners_;
  for (AdMediationListener* l : now)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) event(*l);
}

// Defers the event to the network, so listeners are not called inside the game's own call. The
// event is copied and must capture its data by value; the listeners are looked up when it runs, so
// one added in the meantime hears it too.
template <class F>
void HouseMediation::Emit(F event) {
  network_.Post(Guard([this, event] { Notify(event); }));
}

// Stores the bare pointer without owning it, so a listener must be removed before it is destroyed.
// Null is ignored, and adding the same listener twice does not make it hear events twice.
void HouseMediation::AddListener(AdMediationListener* listener) {
  if (!listener) return;
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void HouseMediation::RemoveListener(AdMediationListener* listener) {
  std::erase(listeners_, listener);
}

void HouseMediation::ShouldTrackNetworkState(bool track) { trackNetworkState_ = track; }

// Keys stay unique: setting one again replaces its value in place.
void HouseMediation::SetMetaData(const std::string& key, const std::string& value) {
  if (key.empty()) {
    Log::Warning(std::string(kPrefix) + "a meta-data value without a key was refused");
    return;
  }
  for (auto& [k, v] : metaData_)
    if (k == key) {
      v = value;
      return;
    }
  metaData_.push_back({key, value});
}

// May be called again to add further kinds. The first application key and the first unit of each
// kind stay in force, and a unit that cannot be served is logged and skipped without stopping the
// rest.
void HouseMediation::Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) {
  if (appKey.empty()) {
    Log::Error(std::string(kPrefix) + "start refused: no application key");
    return;
  }
  if (!appKey_.empty() && appKey_ != appKey)
    Log::Warning(std::string(kPrefix) + "started again with another application key; keeping " +
                 appKey_);
  if (appKey_.empty()) appKey_ = appKey;
  for (const AdUnit& unit : adUnits) {
    const char* kind = AdKindName(unit.kind);
    if (unit.kind == AdKind::OpenAd) {
      Log::Warning(std::string(kPrefix) + "app-open units are served by the app-open service");
      continue;
    }
    if (unit.id.empty()) {
      Log::Error(std::string(kPrefix) + "no ad-unit id for " + kind + "; it is not served");
      continue;
    }
    // insert leaves an existing entry alone, so repeating the same id is silent and a different id
    // only brings a warning.
    auto [it, added] = units_.insert({unit.kind, unit.id});
    if (!added) {
      if (it->second != unit.id)
        Log::Warning(std::string(kPrefix) + kind + " already started with " + it->second);
      continue;
    }
    Log::Info(std::string(kPrefix) + "started for " + kind + " (" + unit.id + ")");
    // Only rewarded ads start loading without being asked.
    if (unit.kind == AdKind::Rewarded) StartRewardedLoad();
  }
}

void HouseMediation::ValidateIntegration() {
  std::string report = std::string(kPrefix) + "integration: application key " +
                       (appKey_.empty() ? "MISSING" : "set");
  for (AdKind k : {AdKind::Rewarded, AdKind::Interstitial, AdKind::Banner}) {
    auto it = units_.find(k);
    report +=
        std::string(", ") + AdKindName(k) + " " + (it == units_.end() ? "MISSING" : it->second);
  }
  // Init keeps app-open units out of units_, so a size of 3 means that all three kinds above are
  // present.
  if (appKey_.empty() || units_.size() < 3)
    Log::Warning(report);
  else
    Log::Info(report);
}

std::string HouseMediation::UnitOf(AdKind kind) const {
  auto it = units_.find(kind);
  return it == units_.end() ? std::string() : it->second;
}

// A load asked for before Init is only logged, with what naming the call; listeners get no failure
// event for it.
bool HouseMediation::Started(AdKind kind, const char* what) const {
  if (units_.count(kind)) return true;
  Log::Warning(std::string(kPrefix) + what + " before the service was started for " +
               AdKindName(kind) + "s");
  return false;
}

// Built when the ad is shown, so it carries the revenue set at that moment. A kind without a unit
// gives an empty instanceName.
ImpressionData HouseMediation::Impression(AdKind kind, const std::string& placement) const {
  ImpressionData d;
  d.adUnit = ImpressionUnit(kind);
  d.adNetwork = "house";
  d.instanceName = UnitOf(kind);
  d.placement = placement;
  d.precision = "estimated";
  d.revenue = network_.settings().kind(kind).revenue;
  return d;
}

void HouseMediation::LoadInterstitial() {
  if (!Started(AdKind::Interstitial, "interstitial load")) return;
  if (interstitial_ == LoadState::Loading) return;  // the load in flight answers for both
  // An ad already waiting is announced again instead of loading a second one, and no counter
  // moves.
  if (interstitial_ == LoadState::Ready) {
    Emit([](AdMediationListener& l) { l.OnInterstitialReady(); });
    return;
  }
  const std::string unit = UnitOf(AdKind::Interstitial);
  // Fill is decided when the load is asked for, so a fill change applies to later loads only.
  const bool fills = network_.settings().NextFill(AdKind::Interstitial, unit, network_.random());
  interstitial_ = LoadState::Loading;
  // Counted at the request, while fills and noFills are counted when the latency is over, so loads
  // runs ahead while a load is in flight.
  ++network_.counters(AdKind::Interstitial).loads;
  network_.After(network_.settings().LatencyFor(AdKind::Interstitial, unit),
                 Guard([this, unit, fills] {
                   network_.CountUnitLoad(unit, fills);
                   if (fills) {
                     interstitial_ = LoadState::Ready;
                     ++network_.counters(AdKind::Interstitial).fills;
                     Notify([](AdMediationListener& l) { l.OnInterstitialReady(); });
                   } else {
                     interstitial_ = LoadState::None;
                     ++network_.counters(AdKind::Interstitial).noFills;
                     AdError e{AdErrorCode::kNoFill, "No fill"};
                     Notify([e](AdMediationListener& l) { l.OnInterstitialLoadFailed(e); });
                   }
                 }));
}

void HouseMediation::ShowInterstitial(const std::string& placement) {
  // Leaves interstitial_ as it is, so an ad refused because the screen was busy stays ready for a
  // later try.
  auto fail = [this](AdError e) {
    ++network_.counters(AdKind::Interstitial).showFailures;
    Emit([e](AdMediationListener& l) { l.OnInterstitialShowFailed(e); });
  };
  if (interstitial_ != LoadState::Ready) return fail({AdErrorCode::kNotReady, "No ads to show"});
  HouseAdNetwork::FullScreenAd ad;
  ad.kind = AdKind::Interstitial;
  ad.countdown = network_.settings().kind(AdKind::Interstitial).countdown;
  ad.closableBeforeEnd = false;
  // The token is tested by hand because this callback takes an argument, which Guard does not
  // support.
  ad.onClosed = [this, alive = std::weak_ptr<int>(life_)](bool) {
    if (alive.lock()) Emit([](AdMediationListener& l) { l.OnInterstitialClosed(); });
  };
  ad.onClicked = Guard([this] { Emit([](AdMediationListener& l) { l.OnInterstitialClicked(); }); });
  if (!network_.ShowFullScreen(std::move(ad)))
    return fail({AdErrorCode::kScreenBusy, "Another ad is on screen"});
  // The ad is used up only now that the network has accepted it. The next one has to be asked for
  // with LoadInterstitial.
  interstitial_ = LoadState::None;
  ++network_.counters(AdKind::Interstitial).impressions;
  ImpressionData data = Impression(AdKind::Interstitial, placement);
  Emit([](AdMediationListener& l) { l.OnInterstitialOpened(); });
  Emit([](AdMediationListener& l) { l.OnInterstitialShowSucceeded(); });
  // The event runs after this method has returned, so it carries its own copy of the data.
  // Listeners get a pointer into that copy and must not keep it after the call.
  Emit([data](AdMediationListener& l) { l.OnImpressionDataReady(&data); });
}

// Does nothing while a load is running or an ad is ready, so Init, a close and a retry can all
// call it without starting two loads at once.
void HouseMediation::StartRewardedLoad() {
  if (!units_.count(AdKind::Rewarded) || rewardedLoading_ || rewardedAvailable_) return;
  const std::string unit = UnitOf(AdKind::Rewarded);
  const bool fills = network_.settings().NextFill(AdKind::Rewarded, unit, network_.random());
  rewardedLoading_ = true;
  ++network_.counters(AdKind::Rewarded).loads;
  network_.After(network_.settings().LatencyFor(AdKind::Rewarded, unit), Guard([this, unit, fills] {
                   // Must be cleared before the retry below comes round, or StartRewardedLoad
                   // would take this load as still running and return.
                   rewardedLoading_ = false;
                   network_.CountUnitLoad(unit, fills);
                   if (fills) {
                     rewardedAvailable_ = true;
                     ++network_.counters(AdKind::Rewarded).fills;
                     Notify([](AdMediationListener& l) { l.OnRewardedAvailabilityChanged(true); });
                   } else {
                     ++network_.counters(AdKind::Rewarded).noFills;
                     // A miss leads to another try after the configured wait, and so on until one
                     // fills. Listeners are not told of a miss, as the availability has not
                     // changed.
                     network_.After(network_.settings().rewardedRetrySeconds,
                                    Guard([this] { StartRewardedLoad(); }));
                   }
                 }));
}

void HouseMediation::ShowRewardedVideo(const std::string& placement) {
  // rewardedAvailable_ is left alone, so an ad refused by a busy screen can still be shown.
  auto fail = [this](AdError e) {
    ++network_.counters(AdKind::Rewarded).showFailures;
    Emit([e](AdMediationListener& l) { l.OnRewardedAdShowFailed(e); });
  };
  if (!rewardedAvailable_) return fail({AdErrorCode::kNotReady, "No ads to show"});
  HouseAdNetwork::FullScreenAd ad;
  ad.kind = AdKind::Rewarded;
  ad.countdown = network_.settings().kind(AdKind::Rewarded).countdown;
  // Closing early is allowed and pays nothing: the reward comes only with the countdown's end.
  ad.closableBeforeEnd = true;
  // The countdown ends in the network's frame, never inside a call of the game: heard at once.
  ad.onCountdownEnd = Guard([this, placement] {
    ++network_.counters(AdKind::Rewarded).rewards;
    // The end is announced before the reward, and both before the close, which is posted
    // separately.
    Notify([](AdMediationListener& l) { l.OnRewardedAdEnded(); });
    Notify([placement](AdMediationListener& l) { l.OnRewardedAdRewarded(placement); });
  });
  ad.onClosed = [this, alive = std::weak_ptr<int>(life_)](bool) {
    if (!alive.lock()) return;
    Emit([](AdMediationListener& l) { l.OnRewardedAdClosed(); });
    // Showing the ad cleared rewardedAvailable_, so this starts the load of the next one, whether
    // or not the reward was earned.
    StartRewardedLoad();
  };
  ad.onClicked = Guard([this] { Emit([](AdMediationListener& l) { l.OnRewardedAdClicked(); }); });
  if (!network_.ShowFullScreen(std::move(ad)))
    return fail({AdErrorCode::kScreenBusy, "Another ad is on screen"});
  rewardedAvailable_ = false;
  ++network_.counters(AdKind::Rewarded).impressions;
  ImpressionData data = Impression(AdKind::Rewarded, placement);
  Emit([](AdMediationListener& l) { l.OnRewardedAdOpened(); });
  Emit([](AdMediationListener& l) { l.OnRewardedAdStarted(); });
  // Tells listeners that the single ready ad is spent; true follows when a later load fills.
  Emit([](AdMediationListener& l) { l.OnRewardedAvailabilityChanged(false); });
  Emit([data](AdMediationListener& l) { l.OnImpressionDataReady(&data); });
}

void HouseMediation::LoadBanner(BannerSize size, BannerPosition position) {
  if (!Started(AdKind::Banner, "banner load")) return;
  // Stored before the state checks, so a call made during a load still decides the size and place
  // in which that banner appears.
  bannerSize_ = size;
  bannerPosition_ = position;
  if (banner_ == LoadState::Loading) return;
  if (banner_ == LoadState::Ready) {
    // Moves or resizes a banner already on screen, without a new load or impression.
    UpdateBanner();
    Emit([](AdMediationListener& l) { l.OnBannerLoaded(); });
    return;
  }
  const std::string unit = UnitOf(AdKind::Banner);
  const bool fills = network_.settings().NextFill(AdKind::Banner, unit, network_.random());
  banner_ = LoadState::Loading;
  ++network_.counters(AdKind::Banner).loads;
  network_.After(network_.settings().LatencyFor(AdKind::Banner, unit), Guard([this, unit, fills] {
                   network_.CountUnitLoad(unit, fills);
                   if (fills) {
                     banner_ = LoadState::Ready;
                     // Each filled load owes one impression, which UpdateBanner reports the first
                     // time the banner is put on screen.
                     bannerImpressionSent_ = false;
                     ++network_.counters(AdKind::Banner).fills;
                     // Listeners hear of the load first, so one that calls DisplayBanner or
                     // HideBanner in answer has its choice taken into account by the update that
                     // follows.
                     Notify([](AdMediationListener& l) { l.OnBannerLoaded(); });
                     UpdateBanner();
                   } else {
                     banner_ = LoadState::None;
                     ++network_.counters(AdKind::Banner).noFills;
                     AdError e{AdErrorCode::kNoFill, "No fill"};
                     Notify([e](AdMediationListener& l) { l.OnBannerLoadFailed(e); });
                   }
                 }));
}

// Records the wish even when no banner is loaded yet; the banner then appears as soon as a load
// fills.
void HouseMediation::DisplayBanner() {
  bannerDisplayed_ = true;
  UpdateBanner();
}

// The loaded banner is kept, so DisplayBanner can bring it back without another load or
// impression.
void HouseMediation::HideBanner() {
  bannerDisplayed_ = false;
  UpdateBanner();
}

// Brings the screen in line with the two conditions, a loaded banner and the wish to display it.
// Whatever changes either one, or the size or position of a loaded banner, has to call this
// afterwards.
void HouseMediation::UpdateBanner() {
  if (banner_ != LoadState::Ready || !bannerDisplayed_) {
    network_.HideBanner();
    return;
  }
  network_.ShowBanner(bannerSize_, bannerPosition_, Guard([this] { BannerClicked(); }));
  // Showing the same banner again, after a hide or a move, must not count or pay a second time.
  if (!bannerImpressionSent_) {
    bannerImpressionSent_ = true;
    ++network_.counters(AdKind::Banner).shows;
    ++network_.counters(AdKind::Banner).impressions;
    ImpressionData data = Impression(AdKind::Banner, {});
    Emit([data](AdMediationListener& l) { l.OnImpressionDataReady(&data); });
  }
}

void HouseMediation::BannerClicked() {
  ++network_.counters(AdKind::Banner).clicks;
  // On a desktop there is no landing screen: it is presented and dismissed at once.
  Emit([](AdMediationListener& l) { l.OnBannerClicked(); });
  Emit([](AdMediationListener& l) { l.OnBannerScreenPresented(); });
  Emit([](AdMediationListener& l) { l.OnBannerScreenDismissed(); });
}

// Loading and ready are reported apart for interstitial and rewarded ads; when both are false,
// nothing is loaded or on its way, though a rewarded retry may be waiting.
nlohmann::json HouseMediation::State() const {
  nlohmann::json started = nlohmann::json::object();
  for (const auto& [kind, id] : units_) started[AdKindName(kind)] = id;
  nlohmann::json meta = nlohmann::json::object();
  for (const auto& [k, v] : metaData_) meta[k] = v;
  return {{"started", started},
          {"interstitialLoaded", interstitial_ == LoadState::Ready},
          {"interstitialLoading", interstitial_ == LoadState::Loading},
          {"rewardedReady", rewardedAvailable_},
          {"rewardedLoading", rewardedLoading_},
          {"bannerLoaded", banner_ == LoadState::Ready},
          {"bannerDisplayed", bannerDisplayed_},
          {"trackNetworkState", trackNetworkState_},
          {"paused", paused_},
          {"metaData", meta}};
}

}  // namespace fc::platform
