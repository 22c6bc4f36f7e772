#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerListener.h"

namespace fc {

namespace {

bool ValidRay(const Ray& ray, float maxDistance) {
  if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || glm::length(ray.direction) < 1e-6f ||
      std::isnan(maxDistance)) {
    Log::Warning("Physics: ray cast with an invalid ray or distance ignored");
    return false;
  }
  return maxDistance >= 0.f;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  meets_.fill(~0u);
  system_ = engine_.AddSystem(Phase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveSystem(system_);
  for (Entry& e : entries_) e.c->world_ = nullptr;
}

void PhysicsWorld::Add(Collider* c) {
  if (c->world_ == this) return;
  if (c->world_) c->world_->Remove(c);
  c->world_ = this;
  c->enableId_ = nextEnableId_++;
  // Placed by the next step; until then it is out of the sweep.
  Entry e{};
  e.layerBit = e.meets = ~0u;  // as for the layer that is not one, until the step reads it
  e.layer = -1;
  e.key = kInfinity;
  e.keyHi = -kInfinity;
  e.c = c;
  e.object = c->gameObject();
  e.transform = &e.object->transform();
  entries_.push_back(e);
}

void PhysicsWorld::Remove(Collider* c) {
  if (c->world_ != this) return;
  c->world_ = nullptr;
  c->enableId_ = 0;
  // Erased in place: the others keep their sorted order.
  std::erase_if(entries_, [c](const Entry& e) { return e.c == c; });
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  auto valid = [](int l) { return l >= 0 && l < kLayerCount; };
  if (!valid(layer1) || !valid(layer2)) {
    Log::Error(fmt::format("Physics: no layer pair {} and {} to keep apart", layer1, layer2));
    return;
  }
  auto set = [ignore](uint32_t& row, int layer) {
    const uint32_t bit = 1u << layer;
    row = ignore ? row & ~bit : row | bit;
  };
  set(meets_[static_cast<size_t>(layer1)], layer2);
  set(meets_[static_cast<size_t>(layer2)], layer1);
  ++pairings_;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount) return false;
  return !((meets_[static_cast<size_t>(layer1)] >> layer2) & 1u);
}

bool PhysicsWorld::Counts(const Collider* c) {
  return c && c->world_ && Counts(*c, *c->gameObject());
}

void PhysicsWorld::Leave(Entry& e) {
  e.counted = e.large = false;
  e.key = kInfinity;
  e.keyHi = -kInfinity;
}

bool PhysicsWorld::StillIn(const Ref<Collider>& c, uint64_t id) {
  Collider* raw = c.Get();
  return raw && raw->enableId_ == id && Counts(raw);
}

void PhysicsWorld::ChooseAxes() {
  // The sweep runs along the axis on which the colliders' centres spread most (on a
  // battlefield, from one army to the other), so only colliders whose ranges on it meet are
  // paired; candidates are then held to the axis of the next largest spread. Colliders longer
  // than a quarter of the whole span (the ground, walls along the axis) would meet nearly every
  // range: they stay out of the sweep and meet every other collider by their boxes. Where the
  // colliders are changes slowly, so this is redone only every so many steps; the pairs found
  // do not depend on it.
  constexpr uint32_t kStepsBetween = 30;
  stepsToChoose_ = kStepsBetween;
  Vec3 sum(0.f), sumSq(0.f), lo(kInfinity), hi(-kInfinity);
  size_t n = 0;
  for (const Entry& e : entries_) {
    if (!e.counted) continue;
    Vec3 c = (e.lo + e.hi) * 0.5f;
    sum += c;
    sumSq += c * c;
    lo = glm::min(lo, e.lo);
    hi = glm::max(hi, e.hi);
    ++n;
  }
  if (n == 0) return;
  const float count = static_cast<float>(n);
  const Vec3 spread = sumSq / count - (sum / count) * (sum / count);
  axis_ = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  const int a1 = (axis_ + 1) % 3, a2 = (axis_ + 2) % 3;
  cross_ = spread[a1] >= spread[a2] ? a1 : a2;
  longest_ = (hi[axis_] - lo[axis_]) * 0.25f;
}

void PhysicsWorld::Gather() {
  const bool axesDue = stepsToChoose_ == 0;
  const bool pairingsChanged = pairingsRead_ != pairings_;
  pairingsRead_ = pairings_;
  if (!axesDue) --stepsToChoose_;
  for (Entry& e : entries_) {
    const Collider& c = *e.c;
    if (!Counts(c, *e.object)) {
      Leave(e);
      continue;
    }
    e.trigger = c.isTrigger;
    // The layers it meets, read again when its layer or the world's pairs of layers changed.
    const int layer = e.object->layer();
    if (layer != e.layer || pairingsChanged) {
      e.layer = layer;
      if (layer >= 0 && layer < kLayerCount) {
        e.layerBit = 1u << layer;
        e.meets = meets_[static_cast<size_t>(layer)];
      } else {
        e.layerBit = e.meets = ~0u;
      }
    }
    const Transform& t = *e.transform;
    const uint32_t version = t.version();
    // The same box in the same place, unless a query placed the collider since this step's
    // last look at it.
    if (e.counted && e.placings == c.placings_ && c.Unchanged(version)) continue;
    // A shape that is not a finite number touches nothing.
    if (!c.Follow(t, version, e.lo, e.hi)) {
      Leave(e);
      continue;
    }
    e.counted = true;
    e.placings = c.placings_;
    if (!axesDue) File(e);
  }
  if (axesDue) {
    ChooseAxes();
    for (Entry& e : entries_)
      if (e.counted) File(e);
  }
  // Insertion sort: the colliders moved little since the last step, so few entries move. The
  // same walk counts the entries in the sweep (they come first once sorted) and the range they
  // take across it, and that of the triggers among them (all a solid collider can meet): a
  // large entry outside that range meets none of them.
  swept_ = 0;
  acrossAll_ = acrossTriggers_ = {kInfinity, -kInfinity};
  auto note = [this](const Entry& e) {
    if (e.key == kInfinity) return;
    ++swept_;
    Widen(acrossAll_, e);
    if (e.trigger) Widen(acrossTriggers_, e);
  };
  if (!entries_.empty()) note(entries_[0]);
  for (size_t i = 1; i < entries_.size(); ++i) {
    note(entries_[i]);
    if (!(entries_[i].key < entries_[i - 1].key)) continue;
    Entry e = entries_[i];
    size_t j = i;
    for (; j > 0 && e.key < entries_[j - 1].key; --j) entries_[j] = entries_[j - 1];
    entries_[j] = e;
  }
}

void PhysicsWorld::FindTouching() {
  touching_.clear();
  testedNow_.clear();
  large_.clear();
  const size_t n = entries_.size();
  const size_t swept = swept_;
  for (size_t l = swept; l < n; ++l)
    if (entries_[l].large) large_.push_back(static_cast<uint32_t>(l));
  // Layers kept apart are ruled out with the triggers, before the boxes.
  auto across = [](const Entry& x, const Entry& y) {
    return (x.trigger || y.trigger) && (x.meets & y.layerBit) && y.crossLo <= x.crossHi &&
           x.crossLo <= y.crossHi;
  };
  for (size_t a = 0; a < swept; ++a) {
    const Entry& sa = entries_[a];
    for (size_t b = a + 1; b < swept && entries_[b].key <= sa.keyHi; ++b)
      if (across(sa, entries_[b])) TestPair(sa, entries_[b]);
  }
  for (size_t k = 0; k < large_.size(); ++k) {
    const Entry& big = entries_[large_[k]];
    const auto& [lo, hi] = big.trigger ? acrossAll_ : acrossTriggers_;
    if (big.crossLo <= hi && lo <= big.crossHi)
      for (size_t i = 0; i < swept; ++i)
        if (across(big, entries_[i])) TestPair(big, entries_[i]);
    for (size_t o = k + 1; o < large_.size(); ++o)
      if (across(big, entries_[large_[o]])) TestPair(big, entries_[large_[o]]);
  }
  std::sort(testedNow_.begin(), testedNow_.end(),
            [](const Tested& l, const Tested& r) { return l.key < r.key; });
  tested_.swap(testedNow_);
}

void PhysicsWorld::TestPair(const Entry& x, const Entry& y) {
  if (!x.trigger && !y.trigger) return;
  if (x.object == y.object) return;
  if (x.lo.x > y.hi.x || y.lo.x > x.hi.x || x.lo.y > y.hi.y || y.lo.y > x.hi.y || x.lo.z > y.hi.z ||
      y.lo.z > x.hi.z)
    return;
  Collider* a = x.c;
  Collider* b = y.c;
  if (a->enableId_ > b->enableId_) std::swap(a, b);
  const Key key{a->enableId_, b->enableId_};
  bool overlap;
  if (a->kind_ == Collider::Kind::Box || b->kind_ == Collider::Kind::Box) {
    // Two shapes that were not placed again since the last step's test of the pair (a unit at
    // rest by a wall) overlap as they did then: the exact test, dear for a box, is not made
    // again. The tests of the other shapes cost less than looking them up.
    Tested now{key, a->placings_, b->placings_, false};
    auto kept = std::lower_bound(tested_.begin(), tested_.end(), key,
                                 [](const Tested& t, const Key& k) { return t.key < k; });
    if (kept != tested_.end() && kept->key == key && kept->placingsA == now.placingsA &&
        kept->placingsB == now.placingsB)
      now.overlap = kept->overlap;
    else
      now.overlap = ShapesOverlap(a->Made(), b->Made());
    testedNow_.push_back(now);
    overlap = now.overlap;
  } else {
    overlap = ShapesOverlap(a->Made(), b->Made());
  }
  if (overlap) touching_.push_back({key, a, b});
}

void PhysicsWorld::Step() {
  Gather();
  FindTouching();
  // Most frames the search finds the same pairs in the same order as in the last one: nothing
  // starts or ends.
  if (touching_.size() == found_.size() &&
      std::equal(touching_.begin(), touching_.end(), found_.begin(),
                 [](const Touch& t, const Key& k) { return t.key == k; }))
    return;
  found_.clear();
  for (const Touch& t : touching_) found_.push_back(t.key);
  std::sort(touching_.begin(), touching_.end(),
            [](const Touch& l, const Touch& r) { return l.key < r.key; });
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
  // The list is taken before the first call: components a listener adds hear the next contact.
  // A listener may switch either side off or destroy it, so each call checks both again before
  // it reads the list (which goes with its collider).
  const size_t count = self->Listeners().size();
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && (!StillIn(self, selfId) || (enter && !StillIn(other, otherId)))) break;
    const auto& [ref, listener] = self->listeners_[i];
    if (!ref || !ref->isActiveAndEnabled()) continue;
    if (enter)
      listener->OnTriggerEnter(other.Get());
    else
      listener->OnTriggerExit(other.Get());
  }
  return true;
}

template <class T, class Of>
void PhysicsWorld::InJoinOrder(std::vector<T>& items, Of collider) {
  std::sort(items.begin(), items.end(), [&collider](const T& l, const T& r) {
    return collider(l)->enableId_ < collider(r)->enableId_;
  });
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
  for (const Entry& e : entries_) {
    if (!Usable(e.c, layerMask, triggers)) continue;
    if (auto h = RayShape(e.c->placedShape(), ray.origin, dir, maxDistance))
      hits.push_back({ray.origin + dir * h->distance, h->normal, h->distance, e.c});
  }
  // Equal distances keep the order the colliders joined the world, so results are repeatable.
  InJoinOrder(hits, [](const RaycastHit& h) { return h.collider; });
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
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.f) {
    Log::Warning("Physics: overlap query with an invalid sphere ignored");
    return out;
  }
  Shape probe = Shape::Sphere(center, radius);
  for (const Entry& e : entries_)
    if (Usable(e.c, layerMask, triggers) && ShapesOverlap(probe, e.c->placedShape()))
      out.push_back(e.c);
  InJoinOrder(out, [](Collider* c) { return c; });
  return out;
}

}  // namespace fc
