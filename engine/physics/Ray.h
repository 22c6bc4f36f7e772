// A half-line in world space: an origin and a unit direction.
#pragma once

#include "engine/math/Math.h"

namespace fc {

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};

  Ray() = default;
  // The direction is normalised here so distances along the ray are world units; a zero
  // direction stays zero and the physics queries refuse it.
  Ray(Vec3 o, Vec3 d)
      : origin(o), direction(glm::length(d) > 0.f ? glm::normalize(d) : Vec3(0.f)) {}

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace fc
