#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace fc {

namespace {

// A parent's matrix applied to a direction (w = 0) as the affine map it is.
Vec4 Apply(const Mat4& m, const Vec4& c) { return m[0] * c.x + m[1] * c.y + m[2] * c.z; }

}  // namespace

void Transform::Refresh() const {
  if (moveOnly_) {
    RefreshPosition();
    return;
  }
  // T·R·S written out, and the parent's matrix applied as the affine map it is: the same sums
  // in the same order as the general products, without their multiplications by 0 and 1.
  glm::mat3 r = glm::mat3_cast(localRotation_);
  const Vec4 c0(r[0] * localScale_.x, 0.f), c1(r[1] * localScale_.y, 0.f),
      c2(r[2] * localScale_.z, 0.f);
  Transform* p = parent();
  const WorldValues* pw = p ? &p->World() : nullptr;
  if (pw && !pw->identity) {
    const Mat4& m = pw->matrix;
    world_.matrix =
        Mat4(Apply(m, c0), Apply(m, c1), Apply(m, c2), Apply(m, Vec4(localPosition_, 0.f)) + m[3]);
    world_.position = Vec3(world_.matrix[3]);
    world_.rotation = glm::normalize(pw->rotation * localRotation_);
    world_.scale = pw->scale * localScale_;
  } else {
    // Under an identity parent the products above reduce to the local values; the rotation is
    // normalized as that product's would be, so the values are the same (up to the sign of a zero).
    world_.matrix = Mat4(c0, c1, c2, Vec4(localPosition_, 1.f));
    world_.position = localPosition_;
    world_.rotation = pw ? glm::normalize(localRotation_) : localRotation_;
    world_.scale = localScale_;
  }
  world_.identity = (!pw || pw->identity) && localPosition_ == Vec3(0.f) &&
                    localRotation_ == QuatIdentity() && localScale_ == Vec3(1.f);
  ++turns_;
  stale_ = false;
  inverseStale_ = true;
  if (p) p->freshChildren_ = true;
}

void Transform::RefreshPosition() const {
  // The same sums as the full refresh for the position column; the other columns, the rotation
  // and the scale are unchanged.
  Transform* p = parent();
  const WorldValues* pw = p ? &p->World() : nullptr;
  if (pw && !pw->identity) {
    world_.matrix[3] = Apply(pw->matrix, Vec4(localPosition_, 0.f)) + pw->matrix[3];
    world_.position = Vec3(world_.matrix[3]);
  } else {
    world_.matrix[3] = Vec4(localPosition_, 1.f);
    world_.position = localPosition_;
  }
  world_.identity = (!pw || pw->identity) && localPosition_ == Vec3(0.f) &&
                    localRotation_ == QuatIdentity() && localScale_ == Vec3(1.f);
  moveOnly_ = false;
  stale_ = false;
  inverseStale_ = true;
  if (p) p->freshChildren_ = true;
}

void Transform::MarkSubtreeStale() {
  stale_ = true;
  moveOnly_ = false;
  ++version_;
  MarkChildrenStale();
}

void Transform::MovedInPlace() {
  // The sums of RefreshPosition under an identity parent (or none), made at once.
  world_.matrix[3] = Vec4(localPosition_, 1.f);
  world_.position = localPosition_;
  // A coordinate at a time: a moving object is seldom at the origin.
  world_.identity = localPosition_.x == 0.f && localPosition_.y == 0.f && localPosition_.z == 0.f &&
                    localRotation_ == QuatIdentity() && localScale_ == Vec3(1.f);
  inverseStale_ = true;
  ++version_;
  MarkChildrenStale();
}

void Transform::MarkChildrenStale() {
  if (!owner_ || !freshChildren_) return;
  freshChildren_ = false;
  for (size_t i = 0, n = owner_->childCount(); i < n; ++i) {
    // Counted even when already stale: it may be stale only from a turn of its own.
    Transform& child = owner_->GetChild(i)->transform();
    child.CountMove();
    child.MarkStale();
  }
}

Mat4 Transform::worldToLocal() const {
  const WorldValues& w = World();
  if (inverseStale_) {
    world_.inverse = glm::inverse(w.matrix);
    inverseStale_ = false;
  }
  return world_.inverse;
}

// Under a parent at rest the local values are the world ones: the inverse products are skipped.
void Transform::SetPositionUnderParent(Vec3 world) {
  Transform* p = parent();
  SetLocalPosition(!p->World().identity ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  Transform* p = parent();
  SetLocalRotation(p && !p->World().identity ? glm::inverse(p->rotation()) * world : world);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(worldToLocal() * Vec4(world, 1.f));
}

}  // namespace fc
