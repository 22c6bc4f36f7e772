// A one-shot delayed call on an object of its own: waits `delay` seconds of game time after it
// starts, calls `action`, and destroys its object. Dies unrun with its scene.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace game {

class CallAfterDelay : public fc::Component {
 public:
  float delay = 0.f;
  std::function<void()> action;

  // Creates the object "CallAfterDelay" in the active scene carrying the call.
  static CallAfterDelay* Create(float delay, std::function<void()> action);

 protected:
  void Start() override;
};

}  // namespace game
