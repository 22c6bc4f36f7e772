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
  ForEachEntry([](const Entry& e) { e.c->world_ = nullptr; });
}

void PhysicsWorld::Add(Collider* c) {
  if (c->world_ == this) return;
  if (c->world_) c->world_->Remove(c);
  c->world_ = this;
  c->enableId_ = nextEnableId_++;
  // Placed by the next step; until then it is out of the sweep.
  Entry e{};
  e.key = kInfinity;
  e.keyHi = -kInfinity;
  e.c = c;
  e.object = c->gameObject();
  e.transform = &e.object->transform();
  e.layer = e.object->layer();
  groups_[GroupFor(e.layer, c->isTrigger)].entries.push_back(e);
  ++colliders_;
}

void PhysicsWorld::Remove(Collider* c) {
  if (c->world_ != this) return;
  c->world_ = nullptr;
  c->enableId_ = 0;
  --colliders_;
  // Erased in place: the others keep their sorted order.
  for (Group& g : groups_)
    if (std::erase_if(g.entries, [c](const Entry& e) { return e.c == c; })) return;
}

size_t PhysicsWorld::GroupFor(int layer, bool trigger) {
  layer = GroupLayer(layer);
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].layer == layer && groups_[i].trigger == trigger) return i;
  Group& g = groups_.emplace_back();
  g.layer = layer;
  g.trigger = trigger;
  groupsPaired_ = false;
  return groups_.size() - 1;
}

void PhysicsWorld::PairGroups() {
  for (Group& g : groups_) {
    g.bit = g.layer >= 0 ? 1u << g.layer : ~0u;
    g.meets = g.layer >= 0 ? meets_[static_cast<size_t>(g.layer)] : ~0u;
  }
  // Two solid groups never touch. Rows of the layers in 0..31 are kept symmetric; a layer
  // outside them meets every other, whatever that other's row says.
  const size_t n = groups_.size();
  groupsMeet_.assign(n * n, 0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      const Group& g = groups_[i];
      const Group& h = groups_[j];
      groupsMeet_[i * n + j] =
          (g.trigger || h.trigger) && ((g.meets & h.bit) != 0 || (h.meets & g.bit) != 0);
    }
  groupsPaired_ = true;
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
  groupsPaired_ = false;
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
  ForEachEntry([&](const Entry& e) {
    if (!e.counted) return;
    const Vec3 elo(e.lo[0], e.lo[1], e.lo[2]), ehi(e.hi[0], e.hi[1], e.hi[2]);
    Vec3 c = (elo + ehi) * 0.5f;
    sum += c;
    sumSq += c * c;
    lo = glm::min(lo, elo);
    hi = glm::max(hi, ehi);
    ++n;
  });
  if (n == 0) return;
  const float count = static_cast<float>(n);
  const Vec3 spread = sumSq / count - (sum / count) * (sum / count);
  const int axis =
      spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
  axes_ = {axis, spread[a1] >= spread[a2] ? a1 : a2, (hi[axis] - lo[axis]) * 0.25f};
}

bool PhysicsWorld::Place(Group& g, bool axesDue) {
  bool regroup = false;
  const Axes axes = axes_;
  for (Entry& e : g.entries) {
    const Collider& c = *e.c;
    if (!Counts(c, *e.object)) {
      Leave(e);
      continue;
    }
    // A new layer, or a trigger made solid or back: placed here as any other, the entry moves to
    // the group it now belongs to once every group is placed.
    const int layer = e.object->layer();
    if (layer != e.layer || c.isTrigger != g.trigger) {
      e.layer = layer;
      if (GroupLayer(layer) != g.layer || c.isTrigger != g.trigger) e.regroup = regroup = true;
    }
    const Transform& t = *e.transform;
    const uint32_t version = t.version();
    // The same box in the same place, unless a query placed the collider since this step's
    // last look at it.
    if (!(e.counted && e.placings == c.placings_ && c.Unchanged(version))) {
      // A shape that is not a finite number touches nothing.
      if (!c.Follow(t, version, e.lo, e.hi)) {
        Leave(e);
        continue;
      }
      e.counted = true;
      e.placings = c.placings_;
      if (!axesDue) File(e, axes);  // else filed once the axes are chosen
    }
  }
  return regroup;
}

void PhysicsWorld::Regroup() {
  moving_.clear();
  for (Group& g : groups_)
    std::erase_if(g.entries, [this](const Entry& e) {
      if (e.regroup) moving_.push_back(e);
      return e.regroup;
    });
  for (Entry& e : moving_) {
    e.regroup = false;
    groups_[GroupFor(e.layer, e.c->isTrigger)].entries.push_back(e);
  }
  moving_.clear();
}

void PhysicsWorld::Sort(Group& g) {
  // Insertion sort: the colliders moved little since the last step, so few entries move. The
  // entries out of the sweep, with an infinite key, end up behind the others.
  std::vector<Entry>& v = g.entries;
  for (size_t i = 1; i < v.size(); ++i) {
    if (!(v[i].key < v[i - 1].key)) continue;
    Entry e = v[i];
    size_t j = i;
    for (; j > 0 && e.key < v[j - 1].key; --j) v[j] = v[j - 1];
    v[j] = e;
  }
  // Behind the swept entries: the few out of this step and the large ones.
  size_t swept = v.size();
  g.large = false;
  for (; swept > 0 && v[swept - 1].key == kInfinity; --swept) g.large |= v[swept - 1].large;
  g.swept = swept;
}

PhysicsWorld::Range PhysicsWorld::AcrossAll(const Group& g) {
  Range r{kInfinity, -kInfinity};
  for (size_t i = 0; i < g.swept; ++i) {
    r.first = std::min(r.first, g.entries[i].crossLo);
    r.second = std::max(r.second, g.entries[i].crossHi);
  }
  return r;
}

void PhysicsWorld::Gather() {
  const bool axesDue = stepsToChoose_ == 0;
  if (!axesDue) --stepsToChoose_;
  bool regroup = false;
  for (Group& g : groups_) regroup |= Place(g, axesDue);
  if (regroup) Regroup();
  if (!groupsPaired_) PairGroups();
  if (axesDue) {
    ChooseAxes();
    for (Group& g : groups_)
      for (Entry& e : g.entries)
        if (e.counted) File(e, axes_);
  }
  for (Group& g : groups_) Sort(g);
}

void PhysicsWorld::SweepWithin(const Group& g) {
  // Pointers held in locals: the tests between them cannot make the loops read them again.
  const Entry* const end = g.entries.data() + g.swept;
  for (const Entry* x = g.entries.data(); x != end; ++x) {
    const float hi = x->keyHi;
    for (const Entry* y = x + 1; y != end && y->key <= hi; ++y)
      if (Across(*x, *y)) TestPair(*x, *y);
  }
}

void PhysicsWorld::SweepBetween(const Group& g, const Group& h) {
  // Both lists in key order: whichever entry starts first is paired with the other list's
  // entries that start within its range and have not had their own turn yet. Most entries end
  // before the other list's next one starts and are passed over at once.
  const Entry* x = g.entries.data();
  const Entry* y = h.entries.data();
  const Entry* const xEnd = x + g.swept;
  const Entry* const yEnd = y + h.swept;
  if (x == xEnd || y == yEnd) return;
  auto pairFrom = [this](const Entry& first, const Entry* other, const Entry* otherEnd) {
    const float hi = first.keyHi;
    for (; other != otherEnd && other->key <= hi; ++other)
      if (Across(first, *other)) TestPair(first, *other);
  };
  for (;;) {
    while (x->key <= y->key) {
      if (y->key <= x->keyHi) pairFrom(*x, y, yEnd);
      if (++x == xEnd) return;
    }
    while (y->key < x->key) {
      if (x->key <= y->keyHi) pairFrom(*y, x, xEnd);
      if (++y == yEnd) return;
    }
  }
}

void PhysicsWorld::TestLarge(const Group& g, const Group& h, bool withLarge) {
  if (!g.large) return;
  const bool same = &g == &h;
  const size_t n = g.entries.size(), m = h.entries.size();
  const Range across = AcrossAll(h);
  for (size_t k = g.swept; k < n; ++k) {
    const Entry& big = g.entries[k];
    if (!big.large) continue;
    if (Across(big, across))
      for (size_t i = 0; i < h.swept; ++i)
        if (Across(big, h.entries[i])) TestPair(big, h.entries[i]);
    if (!withLarge) continue;
    for (size_t o = same ? k + 1 : h.swept; o < m; ++o)
      if (h.entries[o].large && Across(big, h.entries[o])) TestPair(big, h.entries[o]);
  }
}

void PhysicsWorld::FindTouching() {
  touching_.clear();
  testedNow_.clear();
  const size_t n = groups_.size();
  for (size_t i = 0; i < n; ++i) {
    const Group& g = groups_[i];
    if (g.swept == 0 && !g.large) continue;
    for (size_t j = i; j < n; ++j) {
      if (!groupsMeet_[i * n + j]) continue;
      const Group& h = groups_[j];
      if (i == j) {
        SweepWithin(g);
        TestLarge(g, g, true);
      } else {
        SweepBetween(g, h);
        TestLarge(g, h, true);
        TestLarge(h, g, false);
      }
    }
  }
  std::sort(testedNow_.begin(), testedNow_.end(),
            [](const Tested& l, const Tested& r) { return l.key < r.key; });
  tested_.swap(testedNow_);
}

void PhysicsWorld::TestPair(const Entry& x, const Entry& y) {
  if (x.object == y.object) return;
  for (int i = 0; i < 3; ++i)
    if (x.lo[i] > y.hi[i] || y.lo[i] > x.hi[i]) return;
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
  ForEachEntry([&](const Entry& e) {
    if (!Usable(e.c, layerMask, triggers)) return;
    if (auto h = RayShape(e.c->placedShape(), ray.origin, dir, maxDistance))
      hits.push_back({ray.origin + dir * h->distance, h->normal, h->distance, e.c});
  });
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
  ForEachEntry([&](const Entry& e) {
    if (Usable(e.c, layerMask, triggers) && ShapesOverlap(probe, e.c->placedShape()))
      out.push_back(e.c);
  });
  InJoinOrder(out, [](Collider* c) { return c; });
  return out;
}

}  // namespace fc
