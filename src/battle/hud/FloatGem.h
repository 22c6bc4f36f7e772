// A floating gem amount over the 3D scene: rises and fades, then goes back to its pool.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace fc {
class TextMesh;
}

namespace game {

class FloatGem : public fc::Component {
 public:
  static constexpr const char* kPrefabName = "FloatGem";
  static constexpr float kRise = 1.5f;
  static constexpr float kRiseTime = 0.5f;
  static constexpr float kFadeTime = 1.f;

  fc::Ref<fc::TextMesh> textMesh;
  fc::Quat rotation{1.f, 0.f, 0.f, 0.f};  // turns the text towards the camera

  void Show(int64_t gem);
  // Back to the pool (destroyed when it did not come from one).
  void Despawn();
};

}  // namespace game
