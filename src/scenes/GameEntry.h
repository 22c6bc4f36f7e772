// The game's entry points for the app: what the platform hands the game, the scenes it
// registers, the scene it starts in, and its automation commands.
#pragma once

#include <string>

#include "src/util/GameContext.h"

namespace fc {
class Engine;
class KeyValueStore;
class HttpClient;
class Reachability;
class AutomationDriver;
}  // namespace fc

namespace game {

// Builds the run's GameContext in `engine` over the host (the game's controllers reach the
// host through it) and registers every scene with the engine.
void Install(fc::Engine& engine, const Host& host);
std::string DefaultStartScene();
void RegisterAutomation(fc::AutomationDriver& driver);

}  // namespace game
