// What the scene "Game" holds for the level loop: the level flow and the HUD (with its gem
// counter, title, progress strip and buttons), the content of the victory and defeat popups,
// the floating-number template, the coming-soon scene and the battle's services.
#pragma once

#include "engine/math/Math.h"

namespace fc {
class Engine;
class GameObject;
class Scene;
class SceneManager;
class AutomationDriver;
}  // namespace fc

namespace game {

class PopupController;

// Registers the coming-soon scene and the "Game" scene's part, and installs the battle's
// services for the run.
void InstallLevelLoop(fc::SceneManager& scenes);
// The part of "Game": the HUD and the level flow.
void BuildLevelLoop(fc::Scene& scene);
// Builds the content of the victory and defeat popups of the registry (once).
void BuildRewardPopups(PopupController& registry);
void BuildLevelComingSoonScene(fc::Scene& scene);
// The watch-an-ad marker of a reward button ("AdIcon"), at `position` from its left edge.
fc::GameObject* AdMarker(fc::GameObject* parent, fc::Vec2 position);

// "state" gains the level loop's fields: "level", "gem", "popups", "title", "scenes", and the
// unit features' "offers" and "collection".
void RegisterLevelLoopAutomation(fc::AutomationDriver& driver);

}  // namespace game
