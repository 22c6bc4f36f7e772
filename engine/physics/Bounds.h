// An axis-aligned box in world space, as colliders report their extent.
#pragma once

#include "engine/math/Math.h"

namespace fc {

// Keeps a centre and half sizes and derives the corners on demand; both tests compare corners
// inclusively, so boxes that merely share a face intersect.
struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size

  Bounds() = default;
  // Takes the full size: (2, 4, 6) is stored as extents (1, 2, 3).
  Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

  Vec3 size() const { return extents * 2.f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }

  bool Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // A default box is the origin point, not empty: adding (4, 0, 0) gives centre x 2.
  void Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Expand(float amount) { extents += Vec3(amount * 0.5f); }
};

}  // namespace fc
