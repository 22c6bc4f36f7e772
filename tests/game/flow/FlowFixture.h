// Runs of the level loop for tests: the shell started over a store that outlives the run, with
// either stand-in level scenes that only record their loads (for the level flow's rules) or
// the real battle scenes (for whole levels).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "platform/ads/HouseAdSettings.h"
#include "platform/ads/HouseAds.h"
#include "src/ads/AdServices.h"
#include "src/battle/BattleServices.h"
#include "src/battle/LevelSceneManager.h"
#include "src/battle/UIGameController.h"
#include "src/battle/hud/LevelLoop.h"
#include "src/scenes/LevelScenes.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {

// The level flow over a level table of a chosen length.
class TestFlow : public LevelSceneManager {
 public:
  int32_t numLevels = 60;
  int32_t GetNumLevel() const override { return numLevels; }
};

class FlowRun {
 public:
  // `now`: the fake clock's start (a later date is the app opened again days later).
  explicit FlowRun(fc::MemoryStore& store, bool realLevels = false,
                   const char* now = "2024-03-05T09:00:00")
      : run(store, now) {
    // An ad network that never fills: no advertisement covers the popups, and a rewarded ad is
    // never ready.
    houseAds = std::make_unique<fc::platform::HouseAds>(
        fc::platform::HouseAdSettings::FromJson({{"interstitial", {{"fill", false}}},
                                                 {"rewarded", {{"fill", false}}},
                                                 {"banner", {{"fill", false}}},
                                                 {"openAd", {{"fill", false}}}}));
    AdServices::Use({&houseAds->mediation(), &houseAds->openAds(), nullptr, houseAds.get()});
    run.Data().UserData->SetWaitAcceptGDPR(false);
    auto& scenes = run.engine().scenes();
    if (realLevels) {
      scenes.Register(kLevelBaseScene, BuildLevelBaseScene);
      scenes.Register(kLevelBossScene, BuildLevelBossScene);
    } else {
      for (const char* name : {kLevelBaseScene, kLevelBossScene})
        scenes.Register(name, [this, name](fc::Scene&) { loads.push_back(name); });
    }
    InstallLevelLoop(scenes);
    if (!realLevels) {
      scenes.Register(kLevelComingSoonScene,
                      [this](fc::Scene&) { loads.push_back(kLevelComingSoonScene); });
    }
  }
  ~FlowRun() { Context().UseBattleServices(nullptr); }

  // The shell up to its main controller, a HUD, and the level flow made by hand.
  // `configure` runs once the loading has copied the settings, just before the flow is made.
  TestFlow& StartFlow(int32_t numLevels = 60, const std::function<void()>& configure = {}) {
    run.StartLoading();
    run.Frames(2);
    if (configure) configure();
    hud = run.AddHud<UIGameController>();
    auto* g = fc::GameObject::Create("LevelSceneManager");
    fc::GameObject::DontDestroyOnLoad(g);
    g->SetActive(false);
    flow = g->AddComponent<TestFlow>();
    flow->numLevels = numLevels;
    g->SetActive(true);
    run.Frames(2);  // Start, then the first level scene loads at the end of the frame
    return *flow;
  }

  // The whole start: boot, loading, "Game", then the first level.
  void StartGame() {
    run.Load(ShellStartScene());
    for (int i = 0;
         i < 600 && !run.SceneLoaded(kLevelBaseScene) && !run.SceneLoaded(kLevelComingSoonScene);
         ++i)
      run.Frames(1);
    run.Frames(2);  // the level scene's first frame: its controller has built the armies
    hud = run.Main() ? run.Main()->UIGame.Get() : nullptr;
  }

  PopupController& Popups() { return run.Popups(); }
  bool Shown(const std::string& popup) {
    for (const auto& name : Popups().ShownPopupNames())
      if (name == popup) return true;
    return false;
  }

  std::unique_ptr<fc::platform::HouseAds> houseAds;
  ShellRun run;
  std::vector<std::string> loads;
  UIGameController* hud = nullptr;
  TestFlow* flow = nullptr;
};

}  // namespace game::test
