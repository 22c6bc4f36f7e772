// The house-ad network shared by the local ad services: its settings and random source, a
// scheduler driven by the engine's frames (so latencies follow frame time, not the wall clock),
// the one full-screen ad slot with its overlay and countdown, the banner strip, and counters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/HouseAdSettings.h"
#include "platform/ads/HouseAdViews.h"

namespace fc {
class Engine;
class GameObject;
}  // namespace fc

namespace fc::platform {

class HouseAdNetwork {
 public:
  using JobId = uint64_t;

  struct Counters {
    int loads = 0, fills = 0, noFills = 0;
    int shows = 0, showFailures = 0, impressions = 0, clicks = 0;
    int closes = 0, earlyCloses = 0, rewards = 0;
  };

  // A full-screen ad to put on screen.
  struct FullScreenAd {
    AdKind kind = AdKind::Interstitial;
    double countdown = 5;
    // Rewarded and app-open ads may be closed at once (a rewarded ad then pays nothing); an
    // interstitial only once its countdown has ended.
    bool closableBeforeEnd = false;
    std::function<void()> onCountdownEnd;
    std::function<void(bool countdownEnded)> onClosed;
    std::function<void()> onClicked;
  };

  explicit HouseAdNetwork(HouseAdSettings settings = {});
  ~HouseAdNetwork();
  HouseAdNetwork(const HouseAdNetwork&) = delete;
  HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

  HouseAdSettings& settings() { return settings_; }
  const HouseAdSettings& settings() const { return settings_; }
  std::mt19937_64& random() { return random_; }

  // Runs `fn` once `seconds` of frame time have passed, and never in the frame it was asked in.
  // Jobs due in the same frame run in the order they fall due, ties in the order asked.
  JobId After(double seconds, std::function<void()> fn);
  JobId Post(std::function<void()> fn) { return After(0, std::move(fn)); }
  void Cancel(JobId id);
  size_t pendingJobs() const { return jobs_.size(); }
  // Frame time seen by the network so far.
  double now() const { return now_; }

  // Puts `ad` on screen; false when another full-screen ad is there.
  bool ShowFullScreen(FullScreenAd ad);
  bool fullScreenShown() const { return current_ != nullptr; }
  // The close button: closes the ad when it may be closed; false otherwise.
  bool CloseFullScreen();
  // The ad's creative tapped.
  void ClickFullScreen();

  void ShowBanner(BannerSize size, BannerPosition position, std::function<void()> onClicked);
  void HideBanner();
  bool bannerShown() const;

  Counters& counters(AdKind k) { return counters_[static_cast<size_t>(k)]; }
  const Counters& counters(AdKind k) const { return counters_[static_cast<size_t>(k)]; }
  void CountUnitLoad(const std::string& unitId, bool filled);

  // Counters, per-unit loads and the overlay, as the automation shows them.
  nlohmann::json State() const;

  // The engine's frame: due jobs and the countdown. Called by the network's own component.
  void Tick();

  HouseAdOverlayView& overlay() { return overlay_; }
  HouseAdBannerView& banner() { return banner_; }

 private:
  struct Job {
    JobId id;
    double due;
    const Engine* engine;
    int64_t frame;
    std::function<void()> fn;
  };
  struct Current {
    FullScreenAd ad;
    double remaining = 0;
    bool ended = false;
    const Engine* engine = nullptr;
    int64_t shownFrame = 0;
  };
  struct UnitCount {
    int loads = 0, fills = 0;
  };

  // The component that ticks the network and holds its views, made in the persistent scene of
  // the current engine when it is first needed (and again in a new engine).
  void EnsureRunner();
  void RefreshOverlay();
  bool CountdownEnded() const;
  void EndCountdown();

  HouseAdSettings settings_;
  std::mt19937_64 random_;
  std::vector<Job> jobs_;
  JobId nextJob_ = 1;
  double now_ = 0;
  std::unique_ptr<Current> current_;
  std::array<Counters, 4> counters_{};
  std::vector<std::pair<std::string, UnitCount>> units_;  // in the order first loaded
  Ref<GameObject> runner_;
  HouseAdOverlayView overlay_;
  HouseAdBannerView banner_;
  std::function<void()> bannerClicked_;
  // Cleared when the network goes: the views' buttons and the runner hold only this.
  std::shared_ptr<HouseAdNetwork*> self_;
};

}  // namespace fc::platform
