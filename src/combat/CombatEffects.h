// Pooled effects and projectile templates built in code: an effect plays for its lifetime and
// then returns itself to the object pool; a projectile template carries the tag, trigger volume,
// trail and effects a Ranger's shot needs.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/math/Math.h"

namespace game {

// The pooled effect a unit with customDie leaves where it dies.
inline constexpr const char* kGrenadeFx = "Grenade_FX";

// Returns its object to the pool `duration` seconds of game time after each spawn.
class EffectLifetime : public fc::Component {
 public:
  float duration = 1.f;

 protected:
  void OnEnable() override;
};

// An effect template: an object with a CombatVisual of that kind and an EffectLifetime.
fc::Prefab MakeEffectPrefab(const std::string& name, const std::string& kind, float duration,
                            fc::Vec4 color, float size = 1.f);

// What a Ranger's (or a boss's) shot is made from.
struct ProjectileTemplate {
  std::string name = "Arrow";
  float speed = 5.f;
  float radius = 0.15f;
  fc::Vec4 color{1.f, 0.9f, 0.4f, 1.f};
  fc::Prefab muzzleEffect;
  fc::Prefab explosionEffect;
  std::string splatterSound;
  bool trail = true;
};
fc::Prefab MakeProjectilePrefab(const ProjectileTemplate& shot);

// Registers the effects units spawn by name ("Grenade_FX"). Safe to call again.
void RegisterCombatPrefabs();

}  // namespace game
