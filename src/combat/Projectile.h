// The shot of a Ranger unit: homes in on its target at height 0.5, flies straight on once the
// target is dead, and goes back to the object pool on a hit (dealt by the unit it enters) or on
// touching an object tagged "Ground".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/physics/TriggerListener.h"
#include "src/combat/Team.h"

namespace game {

class Unit;
class ProjectileTrail;

class Projectile final : public fc::Component, public fc::ITriggerListener {
 public:
  // The height above the ground a projectile flies at towards its target.
  static constexpr float kFlightHeight = 0.5f;

  float speed = 5.f;           // world units per second of game time
  fc::Prefab muzzleEffect;     // spawned by the shooter when firing; empty: none
  fc::Prefab explosionEffect;  // spawned where a hit destroys the projectile; empty: none
  std::string splatterSound;   // resource path played on a hit; empty: none
  fc::Ref<Unit> target;
  // The shooter's share of damage this shot deals, taken when it was fired.
  int32_t damage = 0;
  // A projectile that meets neither a unit of the other team nor the ground (a scene without
  // boundaries) goes back to the pool after this many seconds of flight instead of flying on
  // for ever; 0 or less keeps it flying.
  float maxLifetime = 10.f;

  Unit* Shooter() const { return _shooter.Get(); }
  void SetShooter(Unit* shooter);
  // The team of the shooter when it fired, still known once the shooter is gone.
  Team shooterTeam() const { return _shooterTeam; }
  bool IsShotBy(const Unit* unit) const { return unit && _shooter.Get() == unit; }
  void SetTarget(Unit* unit);

  // Called by the unit that took the hit: the event, the explosion effect, the sound, then back
  // to the pool.
  void DestroyProjectile();
  // True from the hit or ground contact until the next spawn: a spent projectile hits nothing.
  bool spent() const { return _spent; }

  // OnProjectileDestroyed listeners; Add returns an id for Remove.
  int AddOnProjectileDestroyed(std::function<void(Projectile*)> listener);
  void RemoveOnProjectileDestroyed(int id);

  ProjectileTrail* trail() const { return _trailRenderer.Get(); }
  float age() const { return _age; }

  void OnTriggerEnter(fc::Collider* other) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ProjectileFlights;
  // One frame of flight (what an Update would do), called by ProjectileFlights.
  void Fly(float dt);
  void ReturnToPool();
  void JoinFlights();
  void LeaveFlights();

  fc::Ref<Unit> _shooter;
  Team _shooterTeam = Team::Player;
  fc::Ref<ProjectileTrail> _trailRenderer;
  struct Listener {
    int id;
    std::function<void(Projectile*)> fn;
  };
  std::vector<Listener> _onDestroyed;
  int _nextListener = 1;
  float _age = 0.f;
  bool _spent = false;
  bool _started = false;
  uint64_t _order = 0;  // its place among the shots, by when it was made (ProjectileFlights)
  // The forward direction of the rotation `_headingOf` (no rotation reads equal to the zero one).
  fc::Quat _headingOf{0.f, 0.f, 0.f, 0.f};
  fc::Vec3 _heading{0.f};
};

// Moves every shot in flight in one pass right after the Update walk, as their own Updates
// would: the shots in the order they were made, each only while it would be updated (started,
// enabled on an active object, not being destroyed). A shot that joins during the pass is moved
// in it when its place comes after the one being moved, as in the walk; gameplay reads no shot
// during the Update walk, so moving them all after it changes nothing but the cost.
class ProjectileFlights : public fc::EngineService {
 public:
  explicit ProjectileFlights(fc::Engine& engine);
  ~ProjectileFlights() override;
  ProjectileFlights(const ProjectileFlights&) = delete;
  ProjectileFlights& operator=(const ProjectileFlights&) = delete;

  uint64_t NextOrder() { return ++_made; }
  void Join(Projectile* p);
  void Leave(Projectile* p);
  size_t flying() const { return _count; }

  void Step();

 private:
  struct Slot {
    uint64_t order;
    Projectile* p;  // null once it left
  };
  // The slot of that order, or where it would go.
  std::vector<Slot>::iterator SlotOf(uint64_t order);
  fc::Engine& _engine;
  int _system = 0;
  std::vector<Slot> _slots;  // by order
  size_t _count = 0;         // slots holding a shot
  size_t _cursor = 0;        // the slot being moved
  bool _moving = false;
  uint64_t _made = 0;
};

// The streak behind a projectile as data for the renderer: its recent world positions, newest
// last. Cleared whenever the projectile is hidden, so a reused one does not streak from its
// previous flight.
class ProjectileTrail : public fc::Component {
 public:
  ProjectileTrail() { MarkVisualOnly(); }
  size_t maxPoints = 12;
  float width = 0.12f;
  const std::vector<fc::Vec3>& points() const { return _points; }
  void Clear() { _points.clear(); }

 protected:
  void LateUpdate() override;

 private:
  std::vector<fc::Vec3> _points;
};

}  // namespace game
