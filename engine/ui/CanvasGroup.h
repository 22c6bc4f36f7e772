// Alpha, interactability and hit-testing for a whole subtree at once (popups fade with it).
#pragma once

#include "engine/core/Component.h"

namespace fc {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Groups above this one have no effect on its subtree.
  bool ignoreParentGroups = false;

  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // The combined effect of every enabled group on `g` and above it.
  static State StateAt(const GameObject* g);
  // Folds the enabled groups on `g` into `state` (walking down a tree); true when one of them
  // ignores its parents (the state was restarted from it).
  static bool Apply(const GameObject* g, State& state);
};

}  // namespace fc
