// The battlefield the level scenes lay out, as the art needs to know it: the ground rectangle the
// field's own ground covers (at y = -0.1), and the ground's tone at a world point, shared by the
// wide surroundings and the field's texture so the two meet without a seam.
#pragma once

#include "engine/math/Math.h"

namespace game::art {

struct FieldArea {
  static constexpr float kHalfWidth = 6.f;
  static constexpr float kNearZ = -8.f;
  static constexpr float kFarZ = 9.f;
  static constexpr float kGroundY = -0.1f;
  // Where the board and the enemy formation stand (kept clear of ground details).
  static constexpr float kClearHalfWidth = 3.5f;
  static constexpr float kClearNearZ = -5.2f;
  static constexpr float kClearFarZ = 10.f;
};

// The ground colour in soft patches at world (x, z).
fc::Vec4 GroundTone(fc::Vec4 ground, float x, float z);

}  // namespace game::art
