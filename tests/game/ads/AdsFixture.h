// A headless world for the ad adapters: an in-memory player record, integration ids, a house-ad
// network as the ad services, and sinks that write down what the adapters report.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/automation/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/storage/MemoryStore.h"
#include "platform/ads/HouseAds.h"
#include "platform/services/CrashReporter.h"
#include "src/ads/AdServices.h"
#include "src/ads/AdSinks.h"
#include "src/ads/AppOpenAdManager.h"
#include "src/data/GameInfo.h"
#include "src/player/DataManager.h"
#include "src/services/ISCONST.h"
#include "src/util/BaseController.h"
#include "tests/support/TestWorld.h"

namespace game::test {

// Turns each call into one tagged string, such as "adInterLoad:true", so a test can check names,
// arguments and order with a single list comparison.
class FakeAnalytics : public IAdAnalytics {
 public:
  std::vector<std::string> calls;
  // Overwritten by each LogEventFirebase and not cleared by Take, so it can still be read after
  // the calls have been taken.
  std::vector<AnalyticParameter> lastParameters;

  void LogEvent(const std::string& e) override { calls.push_back("event:" + e); }
  void LogShowVideoAd() override { calls.push_back("showVideoAd"); }
  void LogAdInterShow() override { calls.push_back("adInterShow"); }
  void LogAdInterLoad(bool loaded) override {
    calls.push_back(std::string("adInterLoad:") + (loaded ? "true" : "false"));
  }
  void LogAppOpenShowAd(bool ok) override {
    calls.push_back(std::string("appOpenShow:") + (ok ? "true" : "false"));
  }
  void LogCampaignEvent(const std::string& name) override { calls.push_back("campaign:" + name); }
  void LogEventFirebase(const std::string& name,
                        const std::vector<AnalyticParameter>& parameters) override {
    calls.push_back("firebase:" + name);
    lastParameters = parameters;
  }
  void LogString(const std::string& name, const std::string& desc) override {
    calls.push_back("mirror:" + name + "|" + desc);
  }
  // Hands over the calls made since the previous Take and leaves the list empty, so the next check
  // sees new calls alone.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
};

class FakeAttribution : public IAdAttribution {
 public:
  struct Call {
    MediationNetwork network;
    std::string mediation, adType;
    double value;
    std::string currency;
  };
  std::vector<Call> calls;
  bool fail = false;
  void LogRevenue(MediationNetwork network, const std::string& mediation, const std::string& adType,
                  double value, const std::string& currency) override {
    // Throws before the push_back, so a failed report leaves calls unchanged.
    if (fail) throw std::runtime_error("attribution is down");
    calls.push_back({network, mediation, adType, value, currency});
  }
};

class FakeCrashReporter : public fc::platform::CrashReporter {
 public:
  std::vector<std::string> errors;
  void Log(const std::string&) override {}
  void RecordError(const std::string& description) override { errors.push_back(description); }
};

// A derived SetUp has to call this one first, because it puts the player record, the integration
// ids, the scene and the ad services in place for the requests that follow.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::Init(&store_);
    PLUGIN_ID::Get().IRONSOURCE_ANDROID_APP_KEY = "test-app";
    PLUGIN_ID::Get().IRONSOURCE_ANDROID_BANNER = "test-banner";
    PLUGIN_ID::Get().IRONSOURCE_ANDROID_INTERSTITIAL = "test-inter";
    PLUGIN_ID::Get().IRONSOURCE_ANDROID_REWARD = "test-rewarded";
    PLUGIN_ID::Get().ADMOB_ANDROID_OPEN = "test-open-1";
    PLUGIN_ID::Get().ADMOB_ANDROID_OPEN_2 = "test-open-2";
    PLUGIN_ID::Get().ADMOB_ANDROID_OPEN_3 = "test-open-3";
    world_.OpenScene();
    // An empty object overrides no setting. A test that needs other fills calls UseSettings again
    // before its first ad request.
    UseSettings("{}");
    AdSinks::Use({&analytics_, &attribution_});
  }

  // A fresh house-ad network with these settings as the ad services.
  void UseSettings(const char* json) {
    // The new network is fully built before the assignment destroys the old one, and Use then
    // points the services at the new objects.
    house_ = std::make_unique<fc::platform::HouseAds>(
        fc::platform::HouseAdSettings::FromJson(nlohmann::json::parse(json)));
    AdServices::Use({&house_->mediation(), &house_->openAds(), &crash_, house_.get()});
  }
  // Taps a widget by name, as the automation does.
  bool Tap(const char* name) {
    fc::GameObject* g = fc::GameObject::Find(name);
    fc::Vec2 point;
    std::string why;
    // A missing widget, or one that PrepareTap refuses, gives false without a touch being sent or
    // a frame being run.
    if (!g || !fc::PrepareTap(g, &point, &why)) return false;
    // Press and release each get a frame of their own, so a successful tap moves the world on by
    // two frames. Tests that count time have to include them.
    fc::FeedScreenTouch(fc::TouchStage::Began, point);
    world_.Frames(1);
    fc::FeedScreenTouch(fc::TouchStage::Ended, point);
    world_.Frames(1);
    return true;
  }
  bool CloseAd() { return Tap(fc::platform::HouseAdOverlayView::kCloseButtonName); }
  SaveGameData& Save() { return *DataManager::Instance().SaveGameData; }
  // Counts lines, not occurrences: a line that holds the fragment twice adds one.
  int LogCount(const std::string& fragment) {
    int n = 0;
    for (const auto& line : world_.log().Since(0))
      if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  fc::MemoryStore store_;
  FakeAnalytics analytics_;
  FakeAttribution attribution_;
  FakeCrashReporter crash_;
  // AdServices and AdSinks are given raw pointers to this object and to the fakes above, so these
  // must outlive whatever still reports to them. Members are destroyed from the bottom up, which
  // makes the declaration order matter.
  std::unique_ptr<fc::platform::HouseAds> house_;
  // Last, so it goes first: its controllers leave the services before the services go.
  fc::test::TestWorld world_;
};

}  // namespace game::test
