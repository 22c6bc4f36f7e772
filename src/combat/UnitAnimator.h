// The animation controller every unit plays: idle, "Moving", an attack on the trigger
// "Attacking", "Win" on its trigger and a final death on the bool "Die".
#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"

namespace game {

// One shared controller; each unit's Animator keeps its own parameter values.
std::shared_ptr<const fc::AnimatorController> UnitAnimatorController();

}  // namespace game
