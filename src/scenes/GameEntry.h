// The game's entry points for the app: what the platform hands the game, the scenes it
// registers, the scene it starts in, and its automation commands.
#pragma once

#include <string>

namespace fc {
class Engine;
class KeyValueStore;
class HttpClient;
class Reachability;
class AutomationDriver;
}  // namespace fc

namespace game {

struct Host {
  fc::KeyValueStore* store = nullptr;
  fc::HttpClient* http = nullptr;
  fc::Reachability* reachability = nullptr;
  std::string dataDir;
  bool headless = true;
};

// Registers every scene with the engine and keeps the host for the game's controllers.
void Install(fc::Engine& engine, const Host& host);
const Host& GetHost();
std::string DefaultStartScene();
void RegisterAutomation(fc::AutomationDriver& driver);

}  // namespace game
