/*
 * Turns a description of names, lengths and parameter kinds into a state graph, and keeps one such
 * graph for all units. Parameters and states are added before the transitions that refer to them
 * by name.
 */
#include "src/combat/UnitAnimator.h"

namespace game {

std::shared_ptr<fc::AnimatorController> MakeUnitController(const UnitControllerDesc& desc) {
  auto c = std::make_shared<fc::AnimatorController>("Unit");
  c->AddBool(desc.movingParameter).AddTrigger(desc.attackParameter);
  if (desc.winIsBool)
    c->AddBool(desc.winParameter);
  else
    c->AddTrigger(desc.winParameter);
  if (desc.dieIsBool)
    c->AddBool(desc.dieParameter);
  else
    c->AddTrigger(desc.dieParameter);

  c->AddState(desc.idleState, desc.idleLength, true);
  c->AddState(desc.movingState, desc.movingLength, true);
  c->AddState(desc.attackState, desc.attackLength, false);
  c->AddState(desc.winState, desc.winLength, true);
  c->AddState(desc.dieState, desc.dieLength, false).isFinal = true;

  // Dying comes first: it wins over a win or an attack asked for in the same frame.
  c->AddAnyStateTransition(desc.dieState).If(desc.dieParameter);
  c->AddAnyStateTransition(desc.winState).If(desc.winParameter);
  // An attack starts from idle or moving, so a trigger raised during an attack finds no transition
  // that would restart it.
  c->AddTransition(desc.idleState, desc.attackState).If(desc.attackParameter);
  c->AddTransition(desc.movingState, desc.attackState).If(desc.attackParameter);
  c->AddTransition(desc.idleState, desc.movingState).If(desc.movingParameter);
  c->AddTransition(desc.movingState, desc.idleState).IfNot(desc.movingParameter);
  // Goes back to idle after one full play even while the moving bool is set; the idle-to-moving
  // transition then resumes the walk.
  c->AddTransition(desc.attackState, desc.idleState).ExitTime(1);
  return c;
}

std::shared_ptr<const fc::AnimatorController> UnitAnimatorController() {
  // Built on the first call and kept. The four parameter names must equal the strings Unit hashes
  // for its animation ids.
  static std::shared_ptr<const fc::AnimatorController> controller = [] {
    UnitControllerDesc spec;
    spec.movingParameter = "Moving";
    spec.attackParameter = "Attacking";
    spec.winParameter = "Win";
    spec.dieParameter = "Die";
    spec.dieIsBool = true;
    spec.attackLength = 0.5f;
    spec.winLength = 0.8f;
    spec.dieLength = 0.8f;
    return std::shared_ptr<const fc::AnimatorController>(MakeUnitController(spec));
  }();
  return controller;
}

}  // namespace game
