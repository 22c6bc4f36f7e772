// The battle's automation commands: "state" (the running battle scene in one answer) and "drag"
// (a unit carried over the board by a simulated finger, frame by frame, as a player would).
#pragma once

#include <nlohmann/json.hpp>

namespace fc {
class AutomationDriver;
}

namespace game {

class BattleControllerBase;

// The battle controller of the loaded scenes, or null.
BattleControllerBase* FindBattleController();

// {"scene", "playing", "fightStarted", "outcome", "timeScale", "board", "players", "enemies", ...}
nlohmann::json BattleState();

void RegisterBattleAutomation(fc::AutomationDriver& driver);

}  // namespace game
