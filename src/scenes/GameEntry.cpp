#include "src/scenes/GameEntry.h"

#include <filesystem>

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "src/ads/AdsAutomation.h"
#include "src/art/ArtCache.h"
#include "src/art/models/ArtGallery.h"
#include "src/audio/AudioAutomation.h"
#include "src/battle/BattleAutomation.h"
#include "src/battle/hud/LevelLoop.h"
#include "src/crosspromo/CrossPromoApps.h"
#include "src/crosspromo/CrossPromoAutomation.h"
#include "src/data/LevelManager.h"
#include "src/player/DataManager.h"
#include "src/scenes/BootScenes.h"
#include "src/scenes/DemoScene.h"
#include "src/scenes/LevelScenes.h"
#include "src/services/ServicesAutomation.h"
#include "src/shell/ShellAutomation.h"

namespace game {

void Install(fc::Engine& engine, const Host& host) {
  GameContext& context = GameContext::Of(engine);
  context.host = host;
  // The player's records live in the host's store from the first Instance() on.
  // A stored level is checked against the level table when the records are loaded.
  context.host.storeStart.levelCount = [] { return LevelManager::Instance().NumberLevel(); };
  if (host.store) DataManager::Init(host.store, context.host.storeStart);
  // The promoted apps this desktop can start, and their store pages.
  ConfigureCrossPromoApps(context, host.dataDir);
  // Headless runs (tests, the balance tools) leave their data folders to the records.
  if (!host.headless && !host.dataDir.empty())
    context.artCache = std::make_shared<art::ArtCache>(
        (std::filesystem::path(host.dataDir) / "art-cache").string());
  // Whatever changed outside a player action is committed before the frame is drawn, and a
  // refused commit is retried; the records are not loaded for this.
  engine.AddSystem(fc::Phase::Navigation, [&engine] {
    if (DataManager* data = DataManager::Existing()) data->Update(engine.time().unscaledDeltaTime);
  });
  engine.scenes().Register(kDemoScene, BuildDemoScene);
  engine.scenes().Register(kLevelBaseScene, BuildLevelBaseScene);
  engine.scenes().Register(kLevelBossScene, BuildLevelBossScene);
  engine.scenes().Register(kBattleSandboxScene, BuildBattleSandboxScene);
  RegisterShellScenes(engine.scenes());
  InstallLevelLoop(engine.scenes());
  // The generated textures (avatars, icons, cell frames) and the model gallery scenes.
  art::RegisterArtScenes(engine.scenes());
}

std::string DefaultStartScene() { return ShellStartScene(); }

void RegisterAutomation(fc::AutomationDriver& driver) {
  RegisterBattleAutomation(driver);
  RegisterShellAutomation(driver);
  RegisterAudioAutomation(driver);
  RegisterServicesAutomation(driver);
  RegisterCrossPromoAutomation(driver);
  // After the battle's: its "state" answer is extended with the level loop's fields.
  RegisterLevelLoopAutomation(driver);
  driver.Register("ads", [](const nlohmann::json& cmd) -> nlohmann::json {
    if (cmd.contains("fill") && !SetHouseAdsFill(cmd["fill"]))
      return {{"ok", false},
              {"error", "fill must be an object of ad kinds to true, false or a list of them"}};
    nlohmann::json state = HouseAdsState();
    state["ok"] = true;
    return state;
  });
}

}  // namespace game
