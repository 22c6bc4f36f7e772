// Skipping what the camera cannot see: a mesh is left out only when the sphere around its
// vertices lies wholly outside one side of the view.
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

// False only when the sphere (`centre`, `radius` in the mesh's own space, placed by `model`)
// lies wholly outside one of the planes. The radius grows with the model's largest axis scale,
// and a small margin keeps rounding from dropping what touches an edge.
inline bool SphereMaybeVisible(const std::array<Vec4, 6>& planes, Vec3 centre, float radius,
                               const Mat4& model) {
  Vec3 c = Vec3(model * Vec4(centre, 1.f));
  float scale = std::max(
      {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  float r = radius * scale;
  for (const Vec4& p : planes) {
    float len = glm::length(Vec3(p));
    if (len <= 0.f) continue;
    if ((glm::dot(Vec3(p), c) + p.w) / len < -r * 1.001f - 1e-4f) return false;
  }
  return true;
}

// False only when the box (`lo`, `hi` in the mesh's own space, placed by `model`) lies wholly
// outside one of the planes: all eight corners behind it.
inline bool BoxMaybeVisible(const std::array<Vec4, 6>& planes, Vec3 lo, Vec3 hi,
                            const Mat4& model) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i)
    corners[i] =
        Vec3(model * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f));
  for (const Vec4& p : planes) {
    const float margin = 1e-4f * glm::length(Vec3(p));
    if (std::all_of(corners.begin(), corners.end(),
                    [&](const Vec3& q) { return glm::dot(Vec3(p), q) + p.w < -margin; }))
      return false;
  }
  return true;
}

}  // namespace fc::gl
