/*
 * Passes each query and layer setting to the PhysicsWorld of the current engine, looked up anew on
 * every call. Nothing is kept here, so ignored layer pairs belong to that engine's world.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace fc {

// The hit holds a plain pointer that nothing clears, so ask only while the collider is alive.
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                      QueryTriggerInteraction triggers) {
  Engine* e = Engine::Current();
  // On false, `hit` keeps whatever it held before.
  return e && e->Get<PhysicsWorld>().Raycast(ray, maxDistance, layerMask, hit, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  Engine* e = Engine::Current();
  if (!e) return {};
  return e->Get<PhysicsWorld>().RaycastAll(ray, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  Engine* e = Engine::Current();
  if (!e) return {};
  return e->Get<PhysicsWorld>().OverlapSphere(center, radius, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // A pair set before an engine is current is not remembered for later.
  if (Engine* e = Engine::Current())
    e->Get<PhysicsWorld>().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  Engine* e = Engine::Current();
  // False without an engine, and for layers outside 0..31 too: such pairs are not ignored.
  return e && e->Get<PhysicsWorld>().GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace fc
