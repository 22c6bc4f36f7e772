/*
 * Builds prefabs whose objects are assembled by a function instead of loaded from an asset. Each
 * factory creates its object inactive, adds and fills the components, and activates it last, so
 * that code run on enabling sees finished values. Effects then time themselves out through
 * EffectLifetime, while projectiles are given their speed, effects and sound for Projectile to
 * use.
 */
#include "src/combat/CombatEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "src/art/models/Visuals.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/CombatVisual.h"
#include "src/combat/Projectile.h"

namespace game {

// The timer is set on enabling, not in Start, because a pooled object is reused and needs a new
// countdown for each spawn.
void EffectLifetime::OnEnable() {
  fc::Ref<fc::GameObject> self(gameObject());
  // The call belongs to this component, so it stops when the object is hidden or returned.
  Invoke(
      [self] {
        if (fc::GameObject* g = self.Get()) fc::ObjectPool::Instance().Despawn(g);
      },
      duration);
}

fc::Prefab MakeEffectPrefab(const std::string& name, const std::string& kind, float duration,
                            fc::Vec4 color, float size) {
  // The arguments are captured by value, since the factory is called whenever an instance is
  // needed, long after this function returns.
  return fc::Prefab{name, [name, kind, duration, color, size](fc::GameObject* parent) {
                      fc::GameObject* g = fc::GameObject::Create(name, parent);
                      g->SetActive(false);
                      auto* look = g->AddComponent<CombatVisual>();
                      look->kind = kind;
                      look->color = color;
                      look->size = size;
                      art::DressCombatVisual(g);
                      // Must happen before activation: EffectLifetime reads its duration when
                      // enabled and would otherwise schedule with the default of 1 second.
                      g->AddComponent<EffectLifetime>()->duration = duration;
                      g->SetActive(true);
                      return g;
                    }};
}

fc::Prefab MakeProjectilePrefab(const ProjectileTemplate& shot) {
  return fc::Prefab{shot.name, [shot](fc::GameObject* parent) {
                      fc::GameObject* g = fc::GameObject::Create(shot.name, parent);
                      g->SetActive(false);
                      g->SetTag("Projectile");
                      g->SetLayer(BattleLayers::Projectile());
                      auto* col = g->AddComponent<fc::SphereCollider>();
                      // A trigger reports overlaps without pushing the bodies it meets.
                      col->isTrigger = true;
                      col->radius = shot.radius;
                      auto* look = g->AddComponent<CombatVisual>();
                      look->kind = "projectile";
                      look->color = shot.color;
                      // The visual size is a diameter: the default radius of 0.15 draws a shot 0.3
                      // across, matching its collider.
                      look->size = shot.radius * 2.f;
                      art::AttachProjectileVisual(g, shot.color, look->size, shot.trail);
                      if (shot.trail) g->AddComponent<ProjectileTrail>();
                      auto* p = g->AddComponent<Projectile>();
                      p->speed = shot.speed;
                      p->muzzleEffect = shot.muzzleEffect;
                      p->explosionEffect = shot.explosionEffect;
                      p->splatterSound = shot.splatterSound;
                      g->SetActive(true);
                      return g;
                    }};
}

void RegisterCombatPrefabs() {
  static bool done = false;
  // The flag alone is not enough: if the prefab registry has been emptied since, Find fails and
  // the effect is registered again.
  if (done && fc::Prefab::Find(kGrenadeFx)) return;
  done = true;
  fc::Prefab::Register(
      MakeEffectPrefab(kGrenadeFx, "fx/grenade", 1.5f, {1.f, 0.55f, 0.15f, 1.f}, 1.5f));
}

}  // namespace game
