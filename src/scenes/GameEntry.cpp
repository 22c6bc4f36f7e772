#include "src/scenes/GameEntry.h"

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "src/scenes/DemoScene.h"

namespace game {

namespace {
Host g_host;
}

void Install(fc::Engine& engine, const Host& host) {
  g_host = host;
  engine.scenes().Register(kDemoScene, BuildDemoScene);
}

const Host& GetHost() { return g_host; }

std::string DefaultStartScene() { return kDemoScene; }

void RegisterAutomation(fc::AutomationDriver&) {}

}  // namespace game
