// The game's tutorials as scene data, built with the scenes and popups they guide:
// - the level tutorial of level 1 (index 0): tap the Ranger buy button, drag the new level-0
//   Ranger onto its twin (with the 3D arrow), tap Fight;
// - the victory and defeat wheel's: wait for the arrow at the centre, then tap the spin button;
// - the gacha's: tap the free spin, then Claim;
// - the HUD's: a bouncing hint under the gacha button until it is tapped.
// Each tutorial restarts from its first step whenever its scene is built again, so a player who
// quits half-way meets it again from the start, over a board that nothing blocks (the hand and
// the arrow never take a tap).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace fc {
class Button;
class GameObject;
}  // namespace fc

namespace game {

class FieldBase;
class FortuneWheel;
class PopupGacha;
class Tutorial;
class TutorialHand;
class UIGameController;

// Identifiers of the tutorials that are not level tutorials (a level tutorial's id is its level
// index, so these stay clear of any level count).
inline constexpr int32_t kWheelTutorialId = 100000;
inline constexpr int32_t kGachaTutorialId = 100001;
inline constexpr int32_t kGachaButtonTutorialId = 100002;
// The level index of the merge tutorial.
inline constexpr int32_t kMergeTutorialLevel = 0;
// Over the level and the HUD, under the popups.
inline constexpr int kTutorialSortingOrder = 90;

// A hidden hand under `parent`, drawn with the art code's hand picture.
TutorialHand* MakeTutorialHand(fc::GameObject* parent);
// A tutorial object named `name` under `parent` with its own hand (null `parent`: a scene root).
Tutorial* MakeTutorial(const std::string& name, fc::GameObject* parent, int32_t id, bool withHand);

// The level scene's tutorials and their manager (a canvas of their own for the hand).
void BuildLevelTutorials(FieldBase* field, fc::Button* buyRanger, fc::Button* fight);
// Makes `tutorial` (a reward popup's tutorial object) run the wheel tutorial.
void BuildWheelTutorial(fc::GameObject* tutorial, FortuneWheel* wheel, fc::Button* spin);
void BuildGachaTutorial(PopupGacha& popup, fc::GameObject* parent);
void BuildGachaButtonTutorial(UIGameController& hud);

// For automation: the running tutorial {"id", "name", "step", "steps", "hand"}, or null. The hand
// is null when nothing points; else {"gesture": "tap" or "drag", "shown", "button" (the tapped
// object's name) or "fromCell"/"toCell" (board cells), "x", "y" (the fingertip, canvas pixels)}.
nlohmann::json TutorialState();

}  // namespace game
