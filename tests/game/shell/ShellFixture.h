// A headless run of the shell for tests: a fresh engine, fake clock and statics, the shell's
// scenes registered, a store that outlives the run (so a second run is the app started again),
// and fakes for every outside service.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/FakeHttpClient.h"
#include "engine/net/Reachability.h"
#include "engine/storage/MemoryStore.h"
#include "platform/ads/HouseAdSettings.h"
#include "platform/ads/HouseAds.h"
#include "platform/os/Haptics.h"
#include "platform/os/UrlOpener.h"
#include "platform/services/AppServices.h"
#include "platform/services/PushMessaging.h"
#include "src/ads/AdServices.h"
#include "src/ads/AppOpenAdManager.h"
#include "src/data/CONST.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameInfo.h"
#include "src/player/DataManager.h"
#include "src/scenes/BootScenes.h"
#include "src/services/ISCONST.h"
#include "src/services/IntegrationSettings.h"
#include "src/shell/GameSceneParts.h"
#include "src/shell/LevelSceneManager.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/shell/ShellServices.h"
#include "src/shell/ShellSettings.h"
#include "src/shell/UIGameController.h"
#include "src/util/BaseController.h"
#include "tests/support/TestWorld.h"

namespace game::test {

// Answers the dependency check only when told (or at once with `answer` set).
class ManualAppServices : public fc::platform::AppServices {
 public:
  std::optional<fc::platform::DependencyStatus> answer = fc::platform::DependencyStatus::Available;
  int checks = 0;
  void CheckAndFixDependencies(CheckCallback done) override {
    ++checks;
    pending_.push_back(std::move(done));
  }
  void Update() override {
    if (!answer) return;
    auto ready = std::move(pending_);
    pending_.clear();
    for (auto& done : ready) done(*answer);
  }

 private:
  std::vector<CheckCallback> pending_;
};

// A HUD that counts what the shell asks of it.
class CountingHud : public UIGameController {
 public:
  int gemBoxUpdates = 0;
  std::vector<std::string> interstitials;
  void UpdateGemBox() override { ++gemBoxUpdates; }
  void ShowInterAds(const std::string& posName) override {
    interstitials.push_back(posName);
    UIGameController::ShowInterAds(posName);
  }
};

class CountingFlow : public LevelSceneManager {
 public:
  int bossLoads = 0;
  void LoadBossLevel() override { ++bossLoads; }
};

class FakeOpenAds : public AppOpenAdManager {
 public:
  bool available = true;
  int shows = 0;
  bool IsAdAvailable() const override { return available; }
  void ShowAdIfAvailable() override { ++shows; }
};

// The progress record as it is stored in `store`.
inline SaveGameData StoredSave(fc::KeyValueStore& store) {
  auto json = nlohmann::json::parse(store.GetString("SaveGameData"), nullptr, false);
  if (!json.is_object()) return SaveGameData();
  RecordReader reader(json);
  return SaveGameData::FromJson(reader);
}

// One run of the app over `store`.
class ShellRun {
 public:
  explicit ShellRun(fc::KeyValueStore& store, const char* now = "2024-03-05T09:00:00")
      : world_(std::make_unique<fc::test::TestWorld>(now)) {
    // An ad network that never fills, so that no advertisement covers the shell; tests of the
    // ads put their own in place.
    houseAds = std::make_unique<fc::platform::HouseAds>(
        fc::platform::HouseAdSettings::FromJson({{"interstitial", {{"fill", false}}},
                                                 {"rewarded", {{"fill", false}}},
                                                 {"banner", {{"fill", false}}},
                                                 {"openAd", {{"fill", false}}}}));
    AdServices::Use({&houseAds->mediation(), &houseAds->openAds(), nullptr, houseAds.get()});
    DataManager::Init(&store);
    ShellServices::Use({&appServices, &messaging, &urlOpener, &http, &reachability, &haptics});
    engine().AddSystem(fc::Phase::Input, [this] { http.Poll(); });
    RegisterShellScenes(engine().scenes());
  }
  ~ShellRun() { world_.reset(); }

  fc::Engine& engine() { return world_->engine(); }
  fc::test::TestWorld& world() { return *world_; }
  fc::MemorySink& log() { return world_->log(); }
  void Frames(int n) { world_->Frames(n); }
  void Seconds(double s) { world_->Seconds(s); }

  // Loads `scene` now (as the app does with its first scene).
  void Load(const std::string& scene) {
    engine().scenes().LoadScene(scene);
    engine().scenes().ProcessFrame();
  }
  // "Loading" with its first frame run: the main controller has started.
  MainController& StartLoading() {
    Load("Loading");
    Frames(1);
    return *Main();
  }
  MainController* Main() { return BaseController::MainController(); }
  PopupController& Popups() { return *Main()->Popup; }
  bool SceneLoaded(const std::string& name) {
    return engine().scenes().GetSceneByName(name) != nullptr;
  }
  DataManager& Data() { return DataManager::Instance(); }

  // A HUD that, like the real one, survives scene loads.
  template <class Hud = CountingHud>
  Hud* AddHud() {
    fc::GameObject* g = fc::GameObject::Create("UIGameController");
    fc::GameObject::DontDestroyOnLoad(g);
    return g->AddComponent<Hud>();
  }

  // A tap through the event system, as automation does it.
  fc::AutomationDriver::Json Tap(const std::string& name) {
    if (!driver_) driver_ = std::make_unique<fc::AutomationDriver>(engine());
    return driver_->Handle({{"cmd", "tap"}, {"name", name}});
  }
  fc::AutomationDriver& Driver() {
    if (!driver_) driver_ = std::make_unique<fc::AutomationDriver>(engine());
    return *driver_;
  }

  ManualAppServices appServices;
  fc::platform::LocalPushMessaging messaging;
  fc::platform::RecordingUrlOpener urlOpener;
  fc::FakeHttpClient http;
  fc::FakeReachability reachability;
  fc::platform::LoggedHaptics haptics;
  std::unique_ptr<fc::platform::HouseAds> houseAds;

 private:
  std::unique_ptr<fc::test::TestWorld> world_;
  std::unique_ptr<fc::AutomationDriver> driver_;
};

}  // namespace game::test
