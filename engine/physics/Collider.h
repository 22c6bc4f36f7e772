// Collision volumes: a sphere, an oriented box or a capsule placed by the object's transform
// (position, rotation and scale). Enabled colliders on active objects take part in trigger
// contacts and ray casts; disabling the component takes the collider out.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Shape.h"

namespace fc {

class PhysicsWorld;

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger reports contacts and lets everything pass; two solid colliders report nothing.
  bool isTrigger = false;

  // The world-space axis-aligned box around the collider.
  Bounds bounds() const { return ShapeBounds(WorldShape()); }
  // The collider's volume in world space, from the transform as it is now.
  virtual Shape WorldShape() const = 0;
  // The same and its box, kept from the last call while neither the transform nor the
  // collider's own values changed: a collider that stands still costs a step nothing to place.
  struct Placed {
    Shape shape;
    Bounds box;
  };
  const Placed& placed() const;
  // Whether the physics world currently counts this collider.
  bool registered() const { return world_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The collider's own values that shape it (centre, sizes, axis), as numbers to compare.
  using ShapeInputs = std::array<float, 7>;
  virtual ShapeInputs Inputs() const = 0;

 private:
  friend class PhysicsWorld;
  mutable Placed placed_;
  mutable ShapeInputs inputs_{};
  mutable uint32_t shapeVersion_ = 0;
  mutable bool shapeKept_ = false;
  PhysicsWorld* world_ = nullptr;
  // A new number each time the collider joins the world, so a collider switched off and on
  // again between two physics steps starts fresh contacts.
  uint64_t enableId_ = 0;
};

class SphereCollider : public Collider {
 public:
  Vec3 center{0.f};  // local
  float radius = 0.5f;
  // The radius grows with the largest axis of the object's scale.
  Shape WorldShape() const override;

 protected:
  ShapeInputs Inputs() const override { return {center.x, center.y, center.z, radius}; }
};

class BoxCollider : public Collider {
 public:
  Vec3 center{0.f};  // local
  Vec3 size{1.f};    // local
  // Scaled per axis and turned with the object. A parent scaled unevenly under a rotated child
  // would shear the box; the box stays a box with the object's own rotation.
  Shape WorldShape() const override;

 protected:
  ShapeInputs Inputs() const override {
    return {center.x, center.y, center.z, size.x, size.y, size.z};
  }
};

class CapsuleCollider : public Collider {
 public:
  enum Axis { X = 0, Y = 1, Z = 2 };
  Vec3 center{0.f};  // local
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included; never less than the diameter
  int direction = Y;   // the local axis the capsule runs along
  // The height scales with the axis's scale, the radius with the larger of the other two.
  Shape WorldShape() const override;

 protected:
  ShapeInputs Inputs() const override {
    return {center.x, center.y, center.z, radius, height, static_cast<float>(direction)};
  }
};

}  // namespace fc
