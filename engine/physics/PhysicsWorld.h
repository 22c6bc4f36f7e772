// The engine's physics service: keeps the live colliders, finds trigger contacts once a frame
// (the Physics phase) and answers ray and overlap queries.
//
// A contact is a pair of overlapping colliders on different objects, at least one of them a
// trigger. OnTriggerEnter goes to the listeners on both objects once when the contact starts
// (the side whose collider joined the world first hears first); OnTriggerExit once when it
// ends. Disabling, deactivating or destroying a collider ends its contacts: the side still in
// the world gets OnTriggerExit, the side that left gets nothing. A side that never heard the
// enter (the other side left during it) hears no exit either.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shape.h"

namespace fc {

class Collider;
class ITriggerListener;

class PhysicsWorld : public EngineService {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // One physics step: contacts, then exit events, then enter events.
  void Step();

  bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit,
               QueryTriggerInteraction triggers) const;
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers) const;
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask,
                                       QueryTriggerInteraction triggers) const;

  // Pairs of layers whose colliders never touch: such a pair is left out before any test of
  // boxes or shapes, so it starts no contact and its listeners hear nothing. Every pair of
  // layers meets until told otherwise. A contact between two layers that are then kept apart
  // ends at the next step as if the two had parted (the sides hear OnTriggerExit). Layers
  // outside 0..31 are refused (logged); a collider on such a layer meets every other.
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;

  size_t colliderCount() const { return colliders_; }
  size_t contactCount() const { return contacts_.size(); }

  // Used by Collider.
  void Add(Collider* c);
  void Remove(Collider* c);

 private:
  using Key = std::pair<uint64_t, uint64_t>;
  struct Contact {
    Ref<Collider> a, b;
    uint64_t idA = 0, idB = 0;
    // Whether each side heard the enter: only a side that did hears the exit.
    bool toldA = false, toldB = false;
    Key key() const { return {idA, idB}; }
  };
  // A collider in the world as the step sees it.
  struct Entry {
    // The box's range on the sweep's axis; `key` is infinite for an entry out of the sweep (not
    // counted this step, or too long for it).
    float key, keyHi;
    float crossLo, crossHi;  // and on the axis across it
    FloatLanes lo, hi;       // the shape's box widened by the contact slop
    Collider* c;
    GameObject* object;
    const Transform* transform;
    uint32_t placings;  // the collider's count of placings when the box was taken
    int layer;          // the object's layer when the entry was filed in its group
    bool counted;       // takes part in this step
    bool large;         // tested against every entry it may meet instead of swept
    bool regroup;       // its layer or its being a trigger changed: it moves to another group
  };
  using Range = std::pair<float, float>;
  // The colliders of one layer (every layer outside 0..31 counts as one) that are all triggers
  // or all solid. Whether two colliders may touch depends on their groups alone, so the search
  // pairs only the groups that meet, and within them only boxes whose ranges meet.
  struct Group {
    int layer = -1;  // 0..31, or -1 for a layer outside
    bool trigger = false;
    // The bit of the layer (every bit for a layer outside 0..31) and the layers it meets.
    uint32_t bit = ~0u, meets = ~0u;
    // Sorted along the sweep's axis, the swept entries first. The order is kept from the last
    // step, so the next one finds it nearly sorted.
    std::vector<Entry> entries;
    size_t swept = 0;    // entries in the sweep, counted when sorted
    bool large = false;  // whether there are large entries (among those behind the swept ones)
  };
  struct Touch {
    Key key;
    Collider* a;
    Collider* b;
  };
  static bool Counts(const Collider* c);
  // The same for a collider in the world: active in the hierarchy, enabled, and neither it nor
  // its object queued for destruction (such an object starts no contacts and answers no
  // queries).
  static bool Counts(const Component& c, const GameObject& object) {
    return c.enabled() && !c.destroyQueued() && object.activeInHierarchy() &&
           !object.destroyQueued();
  }
  // Takes the entry out of this step.
  static void Leave(Entry& e);
  static bool StillIn(const Ref<Collider>& c, uint64_t id);
  static int GroupLayer(int layer) { return layer >= 0 && layer < kLayerCount ? layer : -1; }
  // The group for a layer and a trigger or solid collider, made when there is none yet.
  size_t GroupFor(int layer, bool trigger);
  // The bits of every group's layer and whether each pair of groups meets, from the world's
  // pairs of layers.
  void PairGroups();
  // Places every collider that counts and sorts each group along the sweep's axis.
  void Gather();
  // Places one group's colliders; true when one of them must move to another group.
  bool Place(Group& g, bool axesDue);
  void Regroup();
  // The sweep's axes and the length on the main one beyond which an entry is large.
  struct Axes {
    int axis, cross;
    float longest;
  };
  // Its ranges on the sweep's axes.
  static void File(Entry& e, const Axes& axes) {
    const FloatLanes& lo = e.lo;
    const FloatLanes& hi = e.hi;
    e.keyHi = hi[axes.axis];
    e.large = e.keyHi - lo[axes.axis] > axes.longest;
    e.key = e.large ? kInfinity : lo[axes.axis];
    e.crossLo = lo[axes.cross];
    e.crossHi = hi[axes.cross];
  }
  // Sorts the group and counts its swept entries.
  static void Sort(Group& g);
  // The range a group's swept entries take across the sweep: a large entry outside it meets
  // none of them.
  static Range AcrossAll(const Group& g);
  static bool Across(const Entry& x, const Entry& y) {
    return y.crossLo <= x.crossHi && x.crossLo <= y.crossHi;
  }
  static bool Across(const Entry& x, const Range& r) {
    return r.first <= x.crossHi && x.crossLo <= r.second;
  }
  // Picks the sweep's axes from where the colliders are.
  void ChooseAxes();
  // Fills touching_ with the overlapping pairs.
  void FindTouching();
  // The pairs within one group, and between two groups.
  void SweepWithin(const Group& g);
  void SweepBetween(const Group& g, const Group& h);
  // A group's large entries against another group's swept entries (or their own group's), and
  // with `withLarge` against its large ones too.
  void TestLarge(const Group& g, const Group& h, bool withLarge);
  // The exact test of two entries whose groups meet.
  void TestPair(const Entry& x, const Entry& y);
  // Calls the listeners on `self`'s object while both sides (or, for an exit, `self`) stay in.
  // False when `self` could not be told at all.
  bool Deliver(const Ref<Collider>& self, uint64_t selfId, const Ref<Collider>& other,
               uint64_t otherId, bool enter);
  bool Usable(const Collider* c, int layerMask, QueryTriggerInteraction triggers) const;
  // Query results in the order the colliders joined the world, so they are repeatable.
  template <class T, class Of>
  static void InJoinOrder(std::vector<T>& items, Of collider);
  template <class Visit>
  void ForEachEntry(Visit visit) const {
    for (const Group& g : groups_)
      for (const Entry& e : g.entries) visit(e);
  }

  Engine& engine_;
  int system_ = 0;
  std::vector<Group> groups_;  // every collider in the world, in the group of its layer
  size_t colliders_ = 0;
  // Whether groups i and j meet, at i * groups + j; made again when the pairs of layers or the
  // groups change.
  std::vector<uint8_t> groupsMeet_;
  bool groupsPaired_ = false;
  // Per layer, the bits of the layers it meets.
  std::array<uint32_t, kLayerCount> meets_;
  std::vector<Contact> contacts_;  // sorted by key
  Axes axes_{0, 2, 0.f};
  uint32_t stepsToChoose_ = 0;  // steps left before the axes are chosen again
  // Scratch of Step, kept between frames so a step allocates nothing once it has warmed up.
  std::vector<Entry> moving_;  // entries on their way to another group
  std::vector<Touch> touching_;
  // The pairs with a box given the exact test, with the placings of both sides then: the last
  // step's sorted by key, and this step's.
  struct Tested {
    Key key;
    uint32_t placingsA, placingsB;
    bool overlap;
  };
  std::vector<Tested> tested_, testedNow_;
  // The last step's pairs in the order the search found them: the same list again means
  // nothing started or ended.
  std::vector<Key> found_;
  std::vector<Contact> now_, ended_, started_;
  uint64_t nextEnableId_ = 1;
};

}  // namespace fc
