// The shot of a Ranger unit: homes in on its target at height 0.5, flies straight on once the
// target is dead, and goes back to the object pool on a hit (dealt by the unit it enters) or on
// touching an object tagged "Ground".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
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
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ReturnToPool();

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
  // The forward direction of the rotation `_headingOf` (no rotation reads equal to the zero one).
  fc::Quat _headingOf{0.f, 0.f, 0.f, 0.f};
  fc::Vec3 _heading{0.f};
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
