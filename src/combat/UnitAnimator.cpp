#include "src/combat/UnitAnimator.h"

namespace game {

std::shared_ptr<const fc::AnimatorController> UnitAnimatorController() {
  static std::shared_ptr<const fc::AnimatorController> controller = [] {
    fc::UnitControllerDesc spec;
    spec.movingParameter = "Moving";
    spec.attackParameter = "Attacking";
    spec.winParameter = "Win";
    spec.dieParameter = "Die";
    spec.dieIsBool = true;
    spec.attackLength = 0.5f;
    spec.winLength = 0.8f;
    spec.dieLength = 0.8f;
    return std::shared_ptr<const fc::AnimatorController>(
        fc::AnimatorController::MakeUnitController(spec));
  }();
  return controller;
}

}  // namespace game
