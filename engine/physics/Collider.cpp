#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace fc {

namespace {

struct Placement {
  Vec3 origin;
  glm::mat3 axes;
  Vec3 scale;  // absolute
};

Placement Place(const Transform& t, Vec3 center) {
  return {t.TransformPoint(center), glm::mat3_cast(t.rotation()), glm::abs(t.lossyScale())};
}

}  // namespace

Collider::~Collider() {
  if (world_) world_->Remove(this);
}

void Collider::OnEnable() {
  if (Engine* e = Engine::Current()) e->Get<PhysicsWorld>().Add(this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(this);
}

const Collider::Placed& Collider::placed() const {
  const uint32_t version = transform().version();
  ShapeInputs inputs = Inputs();
  if (!shapeKept_ || version != shapeVersion_ || inputs != inputs_) {
    placed_.shape = WorldShape();
    placed_.box = ShapeBounds(placed_.shape);
    // Read after the shape: reading a changed transform brings it up to date, not its version.
    shapeVersion_ = transform().version();
    inputs_ = inputs;
    shapeKept_ = true;
  }
  return placed_;
}

Shape SphereCollider::WorldShape() const {
  // A sphere needs no axes.
  const Transform& t = transform();
  Vec3 scale = glm::abs(t.lossyScale());
  float s = std::max({scale.x, scale.y, scale.z});
  return Shape::Sphere(t.TransformPoint(center), std::abs(radius) * s);
}

Shape BoxCollider::WorldShape() const {
  Placement p = Place(transform(), center);
  return Shape::Box(p.origin, p.axes, glm::abs(size) * 0.5f * p.scale);
}

Shape CapsuleCollider::WorldShape() const {
  Placement p = Place(transform(), center);
  int axis = direction >= X && direction <= Z ? direction : Y;
  int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
  float r = std::abs(radius) * std::max(p.scale[o1], p.scale[o2]);
  float half = std::max(0.f, std::abs(height) * p.scale[axis] * 0.5f - r);
  Vec3 dir = p.axes[axis];
  return Shape::Capsule(p.origin - dir * half, p.origin + dir * half, r);
}

}  // namespace fc
