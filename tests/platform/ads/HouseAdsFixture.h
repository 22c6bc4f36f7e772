// A headless world with a house-ad network and a listener that writes down the mediation
// service's events in order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/automation/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "platform/ads/HouseAds.h"
#include "tests/support/TestWorld.h"

namespace fc::platform::test {

// Turns each callback into a short text, so a test can compare a whole sequence at once. Show
// failures carry the error code and interstitial load failures the description; the details of the
// other events are dropped.
class EventLog : public AdMediationListener {
 public:
  std::vector<std::string> events;
  std::vector<ImpressionData> impressions;

  void OnRewardedAdOpened() override { events.push_back("rewardedOpened"); }
  void OnRewardedAdClicked() override { events.push_back("rewardedClicked"); }
  void OnRewardedAdClosed() override { events.push_back("rewardedClosed"); }
  void OnRewardedAvailabilityChanged(bool a) override {
    events.push_back(a ? "rewardedAvailable" : "rewardedUnavailable");
  }
  void OnRewardedAdStarted() override { events.push_back("rewardedStarted"); }
  void OnRewardedAdEnded() override { events.push_back("rewardedEnded"); }
  void OnRewardedAdRewarded(const std::string&) override { events.push_back("rewarded"); }
  void OnRewardedAdShowFailed(const AdError& e) override {
    events.push_back("rewardedShowFailed:" + std::to_string(e.code));
  }
  void OnInterstitialReady() override { events.push_back("interReady"); }
  void OnInterstitialLoadFailed(const AdError& e) override {
    events.push_back("interLoadFailed:" + e.description);
  }
  void OnInterstitialShowSucceeded() override { events.push_back("interShowSucceeded"); }
  void OnInterstitialShowFailed(const AdError& e) override {
    events.push_back("interShowFailed:" + std::to_string(e.code));
  }
  void OnInterstitialClicked() override { events.push_back("interClicked"); }
  void OnInterstitialOpened() override { events.push_back("interOpened"); }
  void OnInterstitialClosed() override { events.push_back("interClosed"); }
  void OnBannerLoaded() override { events.push_back("bannerLoaded"); }
  void OnBannerLoadFailed(const AdError&) override { events.push_back("bannerLoadFailed"); }
  void OnBannerClicked() override { events.push_back("bannerClicked"); }
  void OnBannerScreenPresented() override { events.push_back("bannerPresented"); }
  void OnBannerScreenDismissed() override { events.push_back("bannerDismissed"); }
  void OnImpressionDataReady(const ImpressionData* d) override {
    events.push_back("impression");
    // A null still counts as an event but adds no record, so the two lists can differ in length.
    if (d) impressions.push_back(*d);
  }

  // The events since the last call.
  std::vector<std::string> Take() {
    // The swap leaves `events` empty for the next call; `impressions` is not touched and grows
    // over the whole test.
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
};

// Holds the world, the listener and the network for one test. Members are destroyed in reverse
// order, so the network goes first and the world last.
class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override { world_.OpenScene(); }

  // Starts the mediation for all three kinds.
  void StartMediation() {
    // Added before the first Init, so that events caused by starting up are recorded too.
    ads_->mediation().AddListener(&events_);
    ads_->mediation().Init("app", {{AdKind::Rewarded, "unit-rewarded"}});
    ads_->mediation().Init("app", {{AdKind::Interstitial, "unit-inter"}});
    ads_->mediation().Init("app", {{AdKind::Banner, "unit-banner"}});
  }
  // Replaces the whole network, so call it before StartMediation: the listener and the units were
  // given to the old one. References taken from the old `ads_` don't outlive this call.
  void UseSettings(const char* json) {
    ads_ = std::make_unique<HouseAds>(HouseAdSettings::FromJson(nlohmann::json::parse(json)));
  }
  // Taps a widget by name, as the automation does: false with the reason when it can't be.
  bool Tap(const char* name, std::string* why = nullptr) {
    GameObject* g = GameObject::Find(name);
    std::string reason;
    Vec2 point;
    if (!g || !PrepareTap(g, &point, &reason)) {
      if (why) *why = g ? reason : "missing";
      return false;
    }
    // Press and release get a frame each, so the interface sees them as two separate steps. A tap
    // therefore moves the world on by two frames, which counts when a test measures time.
    FeedScreenTouch(TouchStage::Began, point);
    world_.Frames(1);
    FeedScreenTouch(TouchStage::Ended, point);
    world_.Frames(1);
    return true;
  }

  fc::test::TestWorld world_;
  EventLog events_;  // before the network, so it is still there while the network goes
  std::unique_ptr<HouseAds> ads_ = std::make_unique<HouseAds>();
};

}  // namespace fc::platform::test
