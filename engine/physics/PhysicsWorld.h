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

  size_t colliderCount() const { return entries_.size(); }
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
  // A collider in the world as the step sees it. The list keeps the order of the last step's
  // sweep, so the next one finds it nearly sorted.
  struct Entry {
    // The box's range on the sweep's axis; `key` is infinite for an entry out of the sweep (not
    // counted this step, or too long for it).
    float key, keyHi;
    float crossLo, crossHi;  // and on the axis across it
    Vec3 lo, hi;             // the shape's box widened by the contact slop
    Collider* c;
    GameObject* object;
    const Transform* transform;
    uint32_t placings;  // the collider's count of placings when the box was taken
    // The bit of the object's layer (every bit for a layer outside 0..31) and the layers it
    // meets.
    uint32_t layerBit, meets;
    int layer;     // the object's layer when they were read
    bool counted;  // takes part in this step
    bool trigger;
    bool large;  // tested against every other entry instead of swept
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
  // Places every collider that counts and sorts the entries along the sweep's axis.
  void Gather();
  // Its ranges on the sweep's axes.
  void File(Entry& e) const {
    const float* lo = glm::value_ptr(e.lo);
    const float* hi = glm::value_ptr(e.hi);
    e.keyHi = hi[axis_];
    e.large = e.keyHi - lo[axis_] > longest_;
    e.key = e.large ? kInfinity : lo[axis_];
    e.crossLo = lo[cross_];
    e.crossHi = hi[cross_];
  }
  using Range = std::pair<float, float>;
  static void Widen(Range& r, const Entry& e) {
    r.first = std::min(r.first, e.crossLo);
    r.second = std::max(r.second, e.crossHi);
  }
  // Picks the sweep's axes from where the colliders are.
  void ChooseAxes();
  // Fills touching_ with the overlapping pairs.
  void FindTouching();
  void TestPair(const Entry& x, const Entry& y);
  // Calls the listeners on `self`'s object while both sides (or, for an exit, `self`) stay in.
  // False when `self` could not be told at all.
  bool Deliver(const Ref<Collider>& self, uint64_t selfId, const Ref<Collider>& other,
               uint64_t otherId, bool enter);
  bool Usable(const Collider* c, int layerMask, QueryTriggerInteraction triggers) const;
  // Query results in the order the colliders joined the world, so they are repeatable.
  template <class T, class Of>
  static void InJoinOrder(std::vector<T>& items, Of collider);

  Engine& engine_;
  int system_ = 0;
  std::vector<Entry> entries_;  // every collider in the world
  // Per layer, the bits of the layers it meets.
  std::array<uint32_t, kLayerCount> meets_;
  // Counts the changes to the pairs of layers; the count the last step read them at.
  uint32_t pairings_ = 0, pairingsRead_ = 0;
  std::vector<Contact> contacts_;  // sorted by key
  // The sweep's axis, the axis across it, and the length on it beyond which an entry is large.
  int axis_ = 0, cross_ = 2;
  float longest_ = 0.f;
  uint32_t stepsToChoose_ = 0;  // steps left before the axes are chosen again
  // Scratch of Step, kept between frames so a step allocates nothing once it has warmed up.
  std::vector<uint32_t> large_;  // indices of the large entries
  size_t swept_ = 0;             // entries in the sweep, at the front once sorted
  Range acrossAll_, acrossTriggers_;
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
