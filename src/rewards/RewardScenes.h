// What the scene "Game" adds for the rewards of coming back and of bad luck: the content of the
// offline-earnings and lucky-reward popups, the offline computation (once per app start) and the
// lucky-reward watcher with its gift (once per run, under the main controller), and their part
// of the automation "state" answer.
#pragma once

#include <nlohmann/json.hpp>

namespace fc {
class GameObject;
class Scene;
}  // namespace fc

namespace game {

class PopupController;
class RewardController;

// Adds the builder to the scene "Game"'s parts.
void InstallRewardScenes();
// Fills the two popups of `registry` (once).
void BuildRewardPopupContent(PopupController& registry);
// The watcher and its gift under `main` (the main controller's object).
RewardController* BuildRewardController(fc::GameObject* main);

// {"offline": {"minutes", "amount"} or null, "luckyReward": {"shown", "inFlight", "amount",
// "x", "y"} with x, y the gift's centre in canvas pixels (origin bottom-left), as `touch` takes}.
void AddRewardState(nlohmann::json& out);

}  // namespace game
