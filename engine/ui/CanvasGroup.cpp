#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace fc {

namespace {
void Fold(const CanvasGroup& cg, CanvasGroup::State& s) {
  s.alpha *= std::clamp(cg.alpha, 0.f, 1.f);
  s.interactable = s.interactable && cg.interactable;
  s.blocksRaycasts = s.blocksRaycasts && cg.blocksRaycasts;
}
}  // namespace

bool CanvasGroup::Apply(const GameObject* g, State& state) {
  auto groups = g->GetComponents<CanvasGroup>();
  bool restart = std::any_of(groups.begin(), groups.end(), [](CanvasGroup* cg) {
    return cg->isActiveAndEnabled() && cg->ignoreParentGroups;
  });
  if (restart) state = State{};
  for (CanvasGroup* cg : groups)
    if (cg->isActiveAndEnabled()) Fold(*cg, state);
  return restart;
}

CanvasGroup::State CanvasGroup::StateAt(const GameObject* g) {
  // Every fold is commutative, so walking up gives the same state as walking down, as long as
  // the walk stops at a group that ignores its parents.
  State s;
  for (; g; g = g->parent()) {
    bool stop = false;
    for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
      if (!cg->isActiveAndEnabled()) continue;
      Fold(*cg, s);
      stop = stop || cg->ignoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace fc
