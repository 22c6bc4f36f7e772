/*
 * Serves house ads on the engine's frames. EnsureRunner places a component in the persistent scene
 * whose Update calls Tick, and Tick advances the network's clock, runs the due jobs, counts down
 * the one full-screen ad and redraws its overlay, in that order. The runner and the view buttons
 * reach the network only through a weak handle that the destructor clears. Callbacks run inside
 * Tick or a button press and may call back into the network, so state is settled, and the callback
 * copied or moved out, before each call.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace fc::platform {

namespace {

// Frame times are sums of 1/60 s steps; a due time reached up to rounding counts as reached.
constexpr double kEpsilon = 1e-9;

class HouseAdRunner : public Component {
 public:
  std::weak_ptr<HouseAdNetwork*> network;

 protected:
  void Update() override {
    if (auto n = network.lock(); n && *n) (*n)->Tick();
  }
};

// CloseFullScreen counts early closes for whichever kind it closes, but they are reported, like
// rewards, only for rewarded ads.
nlohmann::json CountersJson(const HouseAdNetwork::Counters& c, AdKind kind) {
  nlohmann::json j = {{"loads", c.loads},
                      {"fills", c.fills},
                      {"noFills", c.noFills},
                      {"shows", c.shows},
                      {"showFailures", c.showFailures},
                      {"impressions", c.impressions},
                      {"clicks", c.clicks},
                      {"closes", c.closes}};
  if (kind == AdKind::Rewarded) {
    j["earlyCloses"] = c.earlyCloses;
    j["rewards"] = c.rewards;
  }
  return j;
}

}  // namespace

// The seed is read from settings_, not from the moved-from parameter, which relies on settings_
// being declared before random_. It is used only here: changing settings().seed later does not
// reseed the source.
HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings)
    : settings_(std::move(settings)),
      random_(settings_.seed),
      self_(std::make_shared<HouseAdNetwork*>(this)) {}

// The handle is cleared before the runner goes, so an Update or button that still fires finds null
// instead of a dying network.
HouseAdNetwork::~HouseAdNetwork() {
  *self_ = nullptr;
  if (GameObject* g = runner_.Get()) {
    Engine* e = Engine::Current();
    if (e && e->inFrame())
      GameObject::Destroy(g);
    else
      GameObject::DestroyImmediate(g);
  }
}

// Negative delays count as 0. Post in frame 10 is due at once but runs in frame 11 at the
// earliest, because Tick wants an earlier frame number. A job asked for with no engine is kept and
// can run under the first engine that ticks.
HouseAdNetwork::JobId HouseAdNetwork::After(double seconds, std::function<void()> fn) {
  EnsureRunner();
  Engine* e = Engine::Current();
  Job job{nextJob_++, now_ + std::max(0.0, seconds), e, e ? e->time().frameCount : 0,
          std::move(fn)};
  jobs_.push_back(std::move(job));
  return jobs_.back().id;
}

void HouseAdNetwork::Cancel(JobId id) {
  std::erase_if(jobs_, [id](const Job& j) { return j.id == id; });
}

void HouseAdNetwork::Tick() {
  Engine* e = Engine::Current();
  if (!e) return;
  const int64_t frame = e->time().frameCount;
  const double dt = e->time().unscaledDeltaTime;
  // Unscaled time, so slowing or pausing the game's time scale does not hold up loads or
  // countdowns.
  now_ += dt;

  // Due jobs in the order they fall due (ties: the order asked). A job may add or cancel others;
  // one cancelled by a job that ran before it in this frame does not run.
  std::vector<std::pair<double, JobId>> due;
  // Frame numbers of two engines cannot be compared, so a job from another engine needs only its
  // due time. Ids are collected, not iterators, since jobs may change jobs_ while they run.
  for (const Job& j : jobs_)
    if ((j.engine != e || j.frame < frame) && j.due <= now_ + kEpsilon)
      due.push_back({j.due, j.id});
  // Pairs sort by due time, then by id; ids only grow, so ties keep the order asked.
  std::sort(due.begin(), due.end());
  for (const auto& [when, id] : due) {
    auto it =
        std::find_if(jobs_.begin(), jobs_.end(), [id = id](const Job& j) { return j.id == id; });
    if (it == jobs_.end()) continue;
    // Moved out and erased before the call: a job that calls After may reallocate jobs_ and leave
    // the iterator dangling.
    std::function<void()> fn = std::move(it->fn);
    jobs_.erase(it);
    if (fn) fn();
  }

  // The frame that showed the ad is not charged to it, as its delta covers time before the ad
  // appeared. A 5 s countdown at 1/60 s a frame thus ends 300 frames later.
  if (current_ && !current_->ended && (current_->engine != e || frame > current_->shownFrame)) {
    current_->remaining -= dt;
    if (current_->remaining <= kEpsilon) {
      current_->remaining = 0;
      EndCountdown();
    }
  }
  RefreshOverlay();
}

void HouseAdNetwork::EndCountdown() {
  // Set before the callback, so that CloseFullScreen accepts a close from inside it even for an ad
  // that is not closable early.
  current_->ended = true;
  // The callback may close the ad itself.
  if (current_->ad.onCountdownEnd) {
    // A copy, because closing the ad destroys the stored function while it would still be running.
    auto onEnd = current_->ad.onCountdownEnd;
    onEnd();
  }
  if (current_ && settings_.autoClose) CloseFullScreen();
}

bool HouseAdNetwork::CountdownEnded() const { return current_ && current_->ended; }

void HouseAdNetwork::RefreshOverlay() {
  if (!current_) return;
  overlay_.Refresh(current_->remaining, current_->ad.closableBeforeEnd || current_->ended,
                   current_->ended);
}

// A refused ad leaves the counters alone; counting the failure is up to the caller.
bool HouseAdNetwork::ShowFullScreen(FullScreenAd ad) {
  if (current_) return false;
  EnsureRunner();
  Engine* e = Engine::Current();
  current_ = std::make_unique<Current>();
  current_->remaining = std::max(0.0, ad.countdown);
  current_->engine = e;
  current_->shownFrame = e ? e->time().frameCount : 0;
  // Read before the move below, together with which the ad's contents pass to current_.
  const AdKind kind = ad.kind;
  current_->ad = std::move(ad);
  ++counters(kind).shows;
  overlay_.Show(kind);
  RefreshOverlay();
  return true;
}

bool HouseAdNetwork::CloseFullScreen() {
  if (!current_ || !(current_->ad.closableBeforeEnd || current_->ended)) return false;
  // Emptying the slot first lets onClosed show the next ad, while the local pointer keeps the
  // callback alive. A rewarded ad closed 4 s into its 15 counts one close and one early close, and
  // onClosed gets false.
  std::unique_ptr<Current> closing = std::move(current_);
  overlay_.Hide();
  Counters& c = counters(closing->ad.kind);
  ++c.closes;
  if (!closing->ended) ++c.earlyCloses;
  if (closing->ad.onClosed) closing->ad.onClosed(closing->ended);
  return true;
}

void HouseAdNetwork::ClickFullScreen() {
  if (!current_) return;
  ++counters(current_->ad.kind).clicks;
  if (current_->ad.onClicked) {
    // Copied for the same reason as in EndCountdown: the handler may close the ad.
    auto onClicked = current_->ad.onClicked;
    onClicked();
  }
}

void HouseAdNetwork::ShowBanner(BannerSize size, BannerPosition position,
                                std::function<void()> onClicked) {
  // Must come before Show, since it may replace banner_ with a newly built view.
  EnsureRunner();
  bannerClicked_ = std::move(onClicked);
  banner_.Show(size, position);
}

void HouseAdNetwork::HideBanner() { banner_.Hide(); }

bool HouseAdNetwork::bannerShown() const { return banner_.shown(); }

void HouseAdNetwork::CountUnitLoad(const std::string& unitId, bool filled) {
  auto it =
      std::find_if(units_.begin(), units_.end(), [&](const auto& u) { return u.first == unitId; });
  // A linear search over a vector keeps the units in first-load order; an unknown id starts from
  // zero counts.
  if (it == units_.end()) {
    units_.push_back({unitId, {}});
    it = units_.end() - 1;
  }
  ++it->second.loads;
  if (filled) ++it->second.fills;
}

nlohmann::json HouseAdNetwork::State() const {
  nlohmann::json j;
  if (current_) {
    j["overlay"] = {{"kind", AdKindName(current_->ad.kind)},
                    {"remaining", current_->remaining},
                    {"closable", current_->ad.closableBeforeEnd || current_->ended},
                    {"countdownEnded", current_->ended}};
  } else {
    // The overlay member is present even with no ad on screen, as null.
    j["overlay"] = nullptr;
  }
  nlohmann::json counters = nlohmann::json::object();
  for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::OpenAd})
    counters[AdKindName(k)] = CountersJson(this->counters(k), k);
  j["counters"] = counters;
  nlohmann::json units = nlohmann::json::object();
  for (const auto& [id, u] : units_) units[id] = {{"loads", u.loads}, {"fills", u.fills}};
  j["units"] = units;
  j["fill"] = settings_.FillState();
  return j;
}

void HouseAdNetwork::EnsureRunner() {
  if (runner_) return;
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("[HouseAds] no engine is running: ads cannot be served");
    // Callers carry on after this: jobs and the current ad are still recorded, and a later call
    // builds the runner once an engine exists.
    return;
  }
  GameObject* root = GameObject::Create("HouseAds", nullptr, &e->scenes().persistentScene());
  root->AddComponent<HouseAdRunner>()->network = self_;
  runner_ = root;
  std::weak_ptr<HouseAdNetwork*> weak = self_;
  // Fresh views, so nothing built under an earlier runner is reused.
  overlay_ = HouseAdOverlayView();
  overlay_.Build(
      root,
      [weak] {
        if (auto n = weak.lock(); n && *n) (*n)->CloseFullScreen();
      },
      [weak] {
        if (auto n = weak.lock(); n && *n) (*n)->ClickFullScreen();
      });
  banner_ = HouseAdBannerView();
  banner_.Build(root, [weak] {
    if (auto n = weak.lock(); n && *n && (*n)->bannerClicked_) {
      // Copied because the handler may call ShowBanner, which overwrites bannerClicked_ during the
      // call.
      auto onClicked = (*n)->bannerClicked_;
      onClicked();
    }
  });
  // An ad already on screen when the engine changed is drawn again in the new one.
  if (current_) overlay_.Show(current_->ad.kind);
}

}  // namespace fc::platform
