#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerListener.h"

namespace fc {

namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool ValidRay(const Ray& ray, float maxDistance) {
  if (!Finite(ray.origin) || !Finite(ray.direction) || glm::length(ray.direction) < 1e-6f ||
      std::isnan(maxDistance)) {
    Log::Warning("Physics: ray cast with an invalid ray or distance ignored");
    return false;
  }
  return maxDistance >= 0.f;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  system_ = engine_.AddSystem(Phase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveSystem(system_);
  for (Collider* c : colliders_) c->world_ = nullptr;
}

void PhysicsWorld::Add(Collider* c) {
  if (c->world_ == this) return;
  if (c->world_) c->world_->Remove(c);
  c->world_ = this;
  c->enableId_ = nextEnableId_++;
  colliders_.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
  if (c->world_ != this) return;
  c->world_ = nullptr;
  c->enableId_ = 0;
  std::erase(colliders_, c);
}

bool PhysicsWorld::Counts(const Collider* c) {
  // An object already queued for destruction starts no contacts and answers no queries.
  return c && c->world_ && c->isActiveAndEnabled() && !c->gameObject()->destroyQueued();
}

bool PhysicsWorld::StillIn(const Ref<Collider>& c, uint64_t id) {
  Collider* raw = c.Get();
  return raw && raw->enableId_ == id && Counts(raw);
}

void PhysicsWorld::Step() {
  items_.clear();
  for (Collider* c : colliders_)
    if (Counts(c)) {
      Shape s = c->WorldShape();
      items_.push_back({c, s, ShapeBounds(s), c->isTrigger});
    }

  // Sort and sweep along x: only boxes whose x ranges meet go to the exact test. The sweep
  // walks a compact list of x ranges; the shapes are read only for pairs that may touch.
  sweep_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    Bounds widened = items_[i].box;
    widened.Expand(2.f * kContactSlop);
    sweep_.push_back(
        {items_[i].box.min().x, widened.max().x, static_cast<uint32_t>(i), items_[i].trigger});
  }
  std::sort(sweep_.begin(), sweep_.end(),
            [](const Sweep& l, const Sweep& r) { return l.minX < r.minX; });
  touching_.clear();
  for (size_t i = 0; i < sweep_.size(); ++i) {
    const Sweep& si = sweep_[i];
    const Item& ii = items_[si.index];
    Bounds bi = ii.box;
    bi.Expand(2.f * kContactSlop);
    for (size_t j = i + 1; j < sweep_.size() && sweep_[j].minX <= si.maxX; ++j) {
      if (!si.trigger && !sweep_[j].trigger) continue;
      const Item& ij = items_[sweep_[j].index];
      Collider* a = ii.c;
      Collider* b = ij.c;
      if (a->gameObject() == b->gameObject()) continue;
      if (!bi.Intersects(ij.box)) continue;
      if (!ShapesOverlap(ii.shape, ij.shape)) continue;
      if (a->enableId_ > b->enableId_) std::swap(a, b);
      touching_.push_back({Key{a->enableId_, b->enableId_}, a, b});
    }
  }
  std::sort(touching_.begin(), touching_.end(),
            [](const Touch& l, const Touch& r) { return l.key < r.key; });
  // Most frames the same pairs touch as in the last one: nothing starts or ends.
  if (touching_.size() == contacts_.size() &&
      std::equal(touching_.begin(), touching_.end(), contacts_.begin(),
                 [](const Touch& t, const auto& c) { return t.key == c.first; }))
    return;
  std::map<Key, Contact> now;
  for (const Touch& t : touching_) now.emplace(t.key, Contact{t.a, t.b, t.key.first, t.key.second});

  std::vector<Contact> ended, started;
  for (auto& [key, contact] : contacts_)
    if (!now.count(key)) ended.push_back(contact);
  for (auto& [key, contact] : now) {
    auto old = contacts_.find(key);
    if (old == contacts_.end())
      started.push_back(contact);
    else
      contact = old->second;  // keeps who was told of the enter
  }
  contacts_ = std::move(now);

  // Listeners may switch colliders off, move or destroy objects: every call re-checks.
  for (const Contact& c : ended) {
    if (c.toldA) Deliver(c.a, c.idA, c.b, c.idB, false);
    if (c.toldB) Deliver(c.b, c.idB, c.a, c.idA, false);
  }
  for (const Contact& c : started) {
    Key key{c.idA, c.idB};
    bool toldA = Deliver(c.a, c.idA, c.b, c.idB, true);
    if (auto it = contacts_.find(key); it != contacts_.end()) it->second.toldA = toldA;
    bool toldB = Deliver(c.b, c.idB, c.a, c.idA, true);
    if (auto it = contacts_.find(key); it != contacts_.end()) it->second.toldB = toldB;
  }
}

bool PhysicsWorld::Deliver(const Ref<Collider>& self, uint64_t selfId, const Ref<Collider>& other,
                           uint64_t otherId, bool enter) {
  if (!StillIn(self, selfId)) return false;
  if (enter && !StillIn(other, otherId)) return false;
  std::vector<std::pair<Ref<Component>, ITriggerListener*>> listeners;
  for (Component* comp : self->gameObject()->GetComponents<Component>())
    if (auto* l = dynamic_cast<ITriggerListener*>(comp)) listeners.emplace_back(comp, l);
  for (auto& [ref, listener] : listeners) {
    if (!StillIn(self, selfId)) break;
    if (enter && !StillIn(other, otherId)) break;
    if (!ref || !ref->isActiveAndEnabled()) continue;
    if (enter)
      listener->OnTriggerEnter(other.Get());
    else
      listener->OnTriggerExit(other.Get());
  }
  return true;
}

bool PhysicsWorld::Usable(const Collider* c, int layerMask,
                          QueryTriggerInteraction triggers) const {
  if (!Counts(c)) return false;
  if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) return false;
  return LayerMask::Contains(layerMask, c->gameObject()->layer());
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
  std::vector<RaycastHit> hits;
  if (!ValidRay(ray, maxDistance)) return hits;
  Vec3 dir = glm::normalize(ray.direction);
  for (Collider* c : colliders_) {
    if (!Usable(c, layerMask, triggers)) continue;
    if (auto h = RayShape(c->WorldShape(), ray.origin, dir, maxDistance))
      hits.push_back({ray.origin + dir * h->distance, h->normal, h->distance, c});
  }
  // Equal distances keep the order the colliders joined the world, so results are repeatable.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& l, const RaycastHit& r) {
    return l.distance < r.distance;
  });
  return hits;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
                           QueryTriggerInteraction triggers) const {
  auto hits = RaycastAll(ray, maxDistance, layerMask, triggers);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) const {
  std::vector<Collider*> out;
  if (!Finite(center) || !std::isfinite(radius) || radius < 0.f) {
    Log::Warning("Physics: overlap query with an invalid sphere ignored");
    return out;
  }
  Shape probe = Shape::Sphere(center, radius);
  for (Collider* c : colliders_)
    if (Usable(c, layerMask, triggers) && ShapesOverlap(probe, c->WorldShape())) out.push_back(c);
  return out;
}

}  // namespace fc
