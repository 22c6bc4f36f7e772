#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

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

void PhysicsWorld::Gather() {
  items_.clear();
  for (Collider* c : colliders_) {
    if (!Counts(c)) continue;
    Item it;
    it.c = c;
    it.object = c->gameObject();
    const Collider::Placed& placed = c->placed();
    it.shape = &placed.shape;
    const Bounds& box = placed.box;
    it.lo = box.min() - Vec3(kContactSlop);
    it.hi = box.max() + Vec3(kContactSlop);
    // A shape that is not a finite number touches nothing (and would spoil the grid).
    if (!Finite(it.lo) || !Finite(it.hi)) continue;
    it.trigger = c->isTrigger;
    it.large = false;
    items_.push_back(it);
  }
}

void PhysicsWorld::FindTouching() {
  touching_.clear();
  const size_t n = items_.size();
  if (n < 2) return;
  // Broad phase: sort and sweep along the axis on which the colliders' centres spread most (on
  // a battlefield, from one army to the other), so only colliders whose ranges on it meet are
  // paired. Colliders longer than a quarter of the whole span (the ground, walls along the
  // axis) would meet nearly every range: they stay out of the sweep and meet every other
  // collider by their boxes.
  Vec3 sum(0.f), sumSq(0.f), lo = items_[0].lo, hi = items_[0].hi;
  for (const Item& it : items_) {
    Vec3 c = (it.lo + it.hi) * 0.5f;
    sum += c;
    sumSq += c * c;
    lo = glm::min(lo, it.lo);
    hi = glm::max(hi, it.hi);
  }
  const float count = static_cast<float>(n);
  const Vec3 spread = sumSq / count - (sum / count) * (sum / count);
  const int axis =
      spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  // The candidates of the sweep are first held to the axis of the next largest spread, from a
  // compact list, before the whole boxes and shapes are read.
  const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
  const int cross = spread[a1] >= spread[a2] ? a1 : a2;
  const float longest = (hi[axis] - lo[axis]) * 0.25f;

  large_.clear();
  sweep_.clear();
  for (uint32_t i = 0; i < n; ++i) {
    Item& it = items_[i];
    it.large = it.hi[axis] - it.lo[axis] > longest;
    if (it.large)
      large_.push_back(i);
    else
      sweep_.push_back({it.lo[axis], it.hi[axis], it.lo[cross], it.hi[cross], i, it.trigger});
  }
  std::sort(sweep_.begin(), sweep_.end(), [](const Sweep& l, const Sweep& r) {
    return l.lo < r.lo || (l.lo == r.lo && l.index < r.index);
  });
  for (size_t a = 0; a < sweep_.size(); ++a) {
    const Sweep& sa = sweep_[a];
    for (size_t b = a + 1; b < sweep_.size() && sweep_[b].lo <= sa.hi; ++b) {
      const Sweep& sb = sweep_[b];
      if ((sa.trigger || sb.trigger) && sb.crossLo <= sa.crossHi && sa.crossLo <= sb.crossHi)
        TestPair(sa.index, sb.index);
    }
  }
  for (uint32_t l : large_) {
    const Item& big = items_[l];
    for (uint32_t i = 0; i < n; ++i) {
      const Item& it = items_[i];
      if (i == l || (it.large && i < l) || !(big.trigger || it.trigger)) continue;
      if (it.lo[cross] > big.hi[cross] || big.lo[cross] > it.hi[cross]) continue;
      TestPair(l, i);
    }
  }

  std::sort(touching_.begin(), touching_.end(),
            [](const Touch& l, const Touch& r) { return l.key < r.key; });
}

void PhysicsWorld::TestPair(uint32_t i, uint32_t j) {
  const Item &x = items_[i], &y = items_[j];
  if (!x.trigger && !y.trigger) return;
  if (x.object == y.object) return;
  if (x.lo.x > y.hi.x || y.lo.x > x.hi.x || x.lo.y > y.hi.y || y.lo.y > x.hi.y || x.lo.z > y.hi.z ||
      y.lo.z > x.hi.z)
    return;
  if (!ShapesOverlap(*x.shape, *y.shape)) return;
  Collider* a = x.c;
  Collider* b = y.c;
  if (a->enableId_ > b->enableId_) std::swap(a, b);
  touching_.push_back({Key{a->enableId_, b->enableId_}, a, b});
}

void PhysicsWorld::Step() {
  Gather();
  FindTouching();
  // Most frames the same pairs touch as in the last one: nothing starts or ends.
  if (touching_.size() == contacts_.size() &&
      std::equal(touching_.begin(), touching_.end(), contacts_.begin(),
                 [](const Touch& t, const Contact& c) { return t.key == c.key(); }))
    return;
  // Both lists are sorted by key: one walk splits them into ended, kept and started contacts.
  now_.clear();
  ended_.clear();
  started_.clear();
  size_t i = 0, j = 0;
  while (i < contacts_.size() || j < touching_.size()) {
    if (j == touching_.size() || (i < contacts_.size() && contacts_[i].key() < touching_[j].key)) {
      ended_.push_back(std::move(contacts_[i++]));
    } else if (i == contacts_.size() || touching_[j].key < contacts_[i].key()) {
      const Touch& t = touching_[j++];
      Contact c{t.a, t.b, t.key.first, t.key.second};
      started_.push_back(c);
      now_.push_back(std::move(c));
    } else {
      now_.push_back(std::move(contacts_[i++]));  // keeps who was told of the enter
      ++j;
    }
  }
  contacts_.swap(now_);
  now_.clear();

  auto find = [this](Key key) -> Contact* {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                               [](const Contact& c, const Key& k) { return c.key() < k; });
    return it != contacts_.end() && it->key() == key ? &*it : nullptr;
  };
  // Listeners may switch colliders off, move or destroy objects: every call re-checks.
  for (const Contact& c : ended_) {
    if (c.toldA) Deliver(c.a, c.idA, c.b, c.idB, false);
    if (c.toldB) Deliver(c.b, c.idB, c.a, c.idA, false);
  }
  for (const Contact& c : started_) {
    bool toldA = Deliver(c.a, c.idA, c.b, c.idB, true);
    if (Contact* kept = find(c.key())) kept->toldA = toldA;
    bool toldB = Deliver(c.b, c.idB, c.a, c.idA, true);
    if (Contact* kept = find(c.key())) kept->toldB = toldB;
  }
  ended_.clear();
  started_.clear();
}

bool PhysicsWorld::Deliver(const Ref<Collider>& self, uint64_t selfId, const Ref<Collider>& other,
                           uint64_t otherId, bool enter) {
  if (!StillIn(self, selfId)) return false;
  if (enter && !StillIn(other, otherId)) return false;
  // A listener may add or remove components: the list is taken before the first call.
  listeners_.clear();
  for (const auto& comp : self->gameObject()->components()) {
    if (comp->destroyQueued()) continue;
    // Whether a component listens depends on its class alone: a cast that fails is dear (it
    // searches the whole class tree), so each class is asked once.
    const Component& c = *comp;
    auto [known, added] = listenerClasses_.try_emplace(&typeid(c), false);
    auto* l = known->second || added ? dynamic_cast<ITriggerListener*>(comp.get()) : nullptr;
    if (added) known->second = l != nullptr;
    if (l) listeners_.emplace_back(comp.get(), l);
  }
  for (auto& [ref, listener] : listeners_) {
    if (!StillIn(self, selfId)) break;
    if (enter && !StillIn(other, otherId)) break;
    if (!ref || !ref->isActiveAndEnabled()) continue;
    if (enter)
      listener->OnTriggerEnter(other.Get());
    else
      listener->OnTriggerExit(other.Get());
  }
  listeners_.clear();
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
    if (auto h = RayShape(c->placed().shape, ray.origin, dir, maxDistance))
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
    if (Usable(c, layerMask, triggers) && ShapesOverlap(probe, c->placed().shape)) out.push_back(c);
  return out;
}

}  // namespace fc
