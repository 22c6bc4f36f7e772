// Scene queries against the colliders of the running engine: ray casts limited to layers and
// sphere overlaps. Without an engine every query answers "nothing".
#pragma once

#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Ray.h"

namespace fc {

class Collider;
class GameObject;
class Transform;

// Whether queries see trigger colliders.
enum class QueryTriggerInteraction { Collide, Ignore };

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;

  GameObject* gameObject() const;
  Transform* transform() const;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Physics {
  // The nearest collider on `layerMask` the ray enters within `maxDistance`; fills `hit` (if
  // given) and returns true. A ray that starts inside a collider does not hit that collider.
  static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit = nullptr,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  static bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide) {
    return Raycast(ray, maxDistance, layerMask, hit, triggers);
  }
  // Every collider the ray enters, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Keeps two layers' colliders from touching in the running engine's physics world (see
  // PhysicsWorld::IgnoreLayerCollision); without an engine nothing happens.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Every collider that touches the sphere.
  static std::vector<Collider*> OverlapSphere(
      Vec3 center, float radius, int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
};

}  // namespace fc
