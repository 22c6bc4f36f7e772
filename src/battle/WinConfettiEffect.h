// The victory confetti: a set of scene objects that each carry a particle system, shown together.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace fc {
class GameObject;
}

namespace game {

class WinConfettiEffect : public fc::Component {
 public:
  std::vector<fc::Ref<fc::GameObject>> ConfettiObjects;

  // Activates every object and plays its particles, looping when `loop` is true.
  void Show(bool loop);
  // Deactivates every object and stops its particles, clearing those already out.
  void Hide();
};

}  // namespace game
