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

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Bounds.h"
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

  size_t colliderCount() const { return colliders_.size(); }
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
  static bool Counts(const Collider* c);
  static bool StillIn(const Ref<Collider>& c, uint64_t id);
  // Fills items_ with the colliders that count and their world shapes.
  void Gather();
  // Fills touching_ with the overlapping pairs, sorted by key.
  void FindTouching();
  void TestPair(uint32_t i, uint32_t j);
  // Calls the listeners on `self`'s object while both sides (or, for an exit, `self`) stay in.
  // False when `self` could not be told at all.
  bool Deliver(const Ref<Collider>& self, uint64_t selfId, const Ref<Collider>& other,
               uint64_t otherId, bool enter);
  bool Usable(const Collider* c, int layerMask, QueryTriggerInteraction triggers) const;

  Engine& engine_;
  int system_ = 0;
  std::vector<Collider*> colliders_;
  std::vector<Contact> contacts_;  // sorted by key
  // Scratch of Step, kept between frames so a step allocates nothing once it has warmed up.
  struct Item {
    Collider* c;
    GameObject* object;
    const Shape* shape;  // the collider's own, unchanged during the search
    Vec3 lo, hi;         // the shape's box widened by the contact slop
    bool trigger;
    bool large;  // kept out of the sweep
  };
  struct Touch {
    Key key;
    Collider* a;
    Collider* b;
  };
  std::vector<Item> items_;
  struct Sweep {
    float lo, hi;            // the box's range on the sweep's axis
    float crossLo, crossHi;  // and on the axis across it
    uint32_t index;          // into items_
    bool trigger;
  };
  std::vector<uint32_t> large_;  // items too long for the sweep: tested against all
  std::vector<Sweep> sweep_;
  std::vector<Touch> touching_;
  std::vector<Contact> now_, ended_, started_;
  std::vector<std::pair<Ref<Component>, ITriggerListener*>> listeners_;
  // Does the class listen. Keyed by the class's type record: a class seen through two records
  // (from two libraries) takes two entries, both right.
  std::unordered_map<const std::type_info*, bool> listenerClasses_;
  uint64_t nextEnableId_ = 1;
};

}  // namespace fc
