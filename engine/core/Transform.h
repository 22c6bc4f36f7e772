// Position, rotation and scale of a GameObject relative to its parent, and their world values.
#pragma once

#include "engine/math/Math.h"

namespace fc {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Euler(e.x, e.y, e.z)); }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e.x, e.y, e.z)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Turns so that forward points at `target` (world space).
  void LookAt(Vec3 target, Vec3 worldUp = kUp);
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

 private:
  GameObject* owner_;
  Vec3 localPosition_{0.f};
  Quat localRotation_ = QuatIdentity();
  Vec3 localScale_{1.f};
};

}  // namespace fc
