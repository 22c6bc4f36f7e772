// Skipping what the camera cannot see: a mesh (or a piece of one) is left out only when the
// sphere (or box) around its vertices lies wholly outside one side of the view.
#pragma once

#include <algorithm>
#include <array>

#include "engine/math/Math.h"

namespace fc::gl {

// The six planes bounding what `viewProj` shows (left, right, bottom, top, near, far), their
// normals pointing inwards, not normalised.
inline std::array<Vec4, 6> FrustumPlanes(const Mat4& viewProj) {
  Vec4 rows[4];
  for (int i = 0; i < 4; ++i)
    rows[i] = {viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]};
  return {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
          rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
}

// A sphere around a mesh's vertices placed in the world by its model matrix: the radius grows
// with the model's largest axis scale, and a small margin keeps rounding from dropping what
// touches an edge.
struct PlacedSphere {
  Vec3 centre;
  float radius;
};
inline PlacedSphere PlaceSphere(Vec3 centre, float radius, const Mat4& model) {
  float scale = std::max(
      {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  return {Vec3(model * Vec4(centre, 1.f)), radius * scale * 1.001f + 1e-4f};
}

// The eight corners of a box (`lo`, `hi` in a mesh's own space) placed by its model matrix.
using PlacedBox = std::array<Vec3, 8>;
inline PlacedBox PlaceBox(Vec3 lo, Vec3 hi, const Mat4& model) {
  PlacedBox corners;
  for (int i = 0; i < 8; ++i)
    corners[i] =
        Vec3(model * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f));
  return corners;
}

// Whether a placed shape lies wholly behind a plane (its normal pointing to the inside, not
// normalised).
inline bool Behind(const Vec4& plane, const PlacedSphere& s) {
  float len = glm::length(Vec3(plane));
  return len > 0.f && (glm::dot(Vec3(plane), s.centre) + plane.w) / len < -s.radius;
}
inline bool Behind(const Vec4& plane, const PlacedBox& corners) {
  const float margin = 1e-4f * glm::length(Vec3(plane));  // for rounding, at the plane's scale
  return std::all_of(corners.begin(), corners.end(),
                     [&](const Vec3& q) { return glm::dot(Vec3(plane), q) + plane.w < -margin; });
}

// False only when the placed shape lies wholly outside one of the planes.
template <class Shape>
bool MaybeVisible(const std::array<Vec4, 6>& planes, const Shape& shape) {
  return std::none_of(planes.begin(), planes.end(),
                      [&](const Vec4& p) { return Behind(p, shape); });
}
inline bool SphereMaybeVisible(const std::array<Vec4, 6>& planes, Vec3 centre, float radius,
                               const Mat4& model) {
  return MaybeVisible(planes, PlaceSphere(centre, radius, model));
}
inline bool BoxMaybeVisible(const std::array<Vec4, 6>& planes, Vec3 lo, Vec3 hi,
                            const Mat4& model) {
  return MaybeVisible(planes, PlaceBox(lo, hi, model));
}

}  // namespace fc::gl
