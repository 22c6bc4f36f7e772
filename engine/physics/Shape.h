// World-space collision shapes and their exact tests: overlap of two shapes and a ray against
// one shape. A sphere is a capsule whose segment has no length, so three shape pairs cover all:
// capsule-capsule by segment distance, capsule-box by segment-to-box distance, box-box by the
// separating-axis test of two oriented boxes. All three are exact, touching counting as overlap.
#pragma once

#include <cmath>
#include <optional>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace fc {

enum class ShapeKind { Capsule, Box };

// Four floats worked on at once by the processor's vector instructions: a point or an extent
// in the first three, zero in the last.
using FloatLanes = float __attribute__((vector_size(16)));

struct Shape {
  ShapeKind kind = ShapeKind::Capsule;
  // Capsule (and sphere): the segment a-b swept by `radius`.
  Vec3 a{0.f}, b{0.f};
  float radius = 0.f;
  // Box: centre, orthonormal axes (columns) and half extents along them.
  Vec3 center{0.f};
  glm::mat3 axes{1.f};
  Vec3 halfExtents{0.f};

  static Shape Sphere(Vec3 c, float r) { return Capsule(c, c, r); }
  static Shape Capsule(Vec3 a, Vec3 b, float r) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.radius = r;
    s.center = (a + b) * 0.5f;
    return s;
  }
  static Shape Box(Vec3 c, const glm::mat3& axes, Vec3 half) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = c;
    s.axes = axes;
    s.halfExtents = half;
    return s;
  }
};

struct ShapeRayHit {
  float distance = 0.f;
  Vec3 normal{0.f};
};

inline bool IsFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Shapes that touch count as overlapping; a tiny slop absorbs rounding at exact contact.
inline constexpr float kContactSlop = 1e-4f;

Bounds ShapeBounds(const Shape& s);
bool ShapesOverlap(const Shape& x, const Shape& y);
// The first point where the ray enters the shape, within maxDistance. A ray that starts inside
// a shape does not hit it: only surfaces seen from outside are reported.
std::optional<ShapeRayHit> RayShape(const Shape& s, Vec3 origin, Vec3 dir, float maxDistance);

// Building blocks, exposed for the tests.
float SegmentSegmentDistanceSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2);
float PointBoxDistanceSq(Vec3 p, const Shape& box);
float SegmentBoxDistanceSq(Vec3 a, Vec3 b, const Shape& box);
bool BoxesOverlap(const Shape& x, const Shape& y);

}  // namespace fc
