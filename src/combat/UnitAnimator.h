// The animation controller every unit plays: idle, "Moving", an attack on the trigger
// "Attacking", "Win" on its trigger and a final death on the bool "Die".
#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"

namespace game {

// Names of the usual fighting figure's controller (see MakeUnitController).
struct UnitControllerDesc {
  std::string idleState = "Idle";
  std::string movingState = "Moving";
  std::string attackState = "Attack";
  std::string winState = "Win";
  std::string dieState = "Die";

  std::string movingParameter = "IsMoving";  // bool
  std::string attackParameter = "Attack";    // trigger
  std::string winParameter = "Win";          // trigger, or bool with winIsBool
  bool winIsBool = false;
  std::string dieParameter = "Die";  // trigger, or bool with dieIsBool
  bool dieIsBool = false;

  float idleLength = 1;
  float movingLength = 1;
  float attackLength = 1;
  float winLength = 1;
  float dieLength = 1;
};

// The usual fighting figure: idle and moving loops switched by the moving bool; an attack on
// its trigger (from idle or moving) that returns to idle at its end; a win state and a final
// die state reachable from any state, by trigger or bool. The win state loops; the die state
// plays once and holds.
std::shared_ptr<fc::AnimatorController> MakeUnitController(const UnitControllerDesc& desc = {});

// One shared controller; each unit's Animator keeps its own parameter values.
std::shared_ptr<const fc::AnimatorController> UnitAnimatorController();

}  // namespace game
