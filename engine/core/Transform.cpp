#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace fc {

Transform* Transform::parent() const {
  GameObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
  Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.f), localScale_);
  if (Transform* p = parent()) return p->localToWorld() * local;
  return local;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->TransformPoint(localPosition_);
  return localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  if (Transform* p = parent())
    localPosition_ = p->InverseTransformPoint(world);
  else
    localPosition_ = world;
}

Quat Transform::rotation() const {
  if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
  return localRotation_;
}

void Transform::SetRotation(Quat world) {
  if (Transform* p = parent())
    localRotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
  else
    localRotation_ = glm::normalize(world);
}

Vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * localScale_;
  return localScale_;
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
