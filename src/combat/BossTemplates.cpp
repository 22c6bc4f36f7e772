/*
 * Builds the boss roster from code instead of asset files. Boss() fills in what follows from name,
 * race and size, then each block in MakeBossTemplates adds stats, timing, effects and, where
 * needed, a projectile or custom tree before turning the blueprint into a template. The order of
 * the blocks matters, because BossManager finds a boss by its place in the list.
 */
#include "src/combat/BossTemplates.h"

#include "engine/core/GameObject.h"
#include "src/art/audio/SoundLibrary.h"
#include "src/combat/BossManager.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/CombatVisual.h"
#include "src/combat/Unit.h"

namespace game {

namespace {

// The arguments are positional and mostly plain numbers, so a swapped pair still compiles; check
// the order when tuning. Each call makes a new UnitStat, so changing one boss's stats leaves the
// others alone.
UnitStatPtr Stat(int32_t health, int32_t damage, float range, float rate, float speed,
                 int32_t hits) {
  auto s = std::make_shared<UnitStat>();
  s->health = health;
  s->damage = damage;
  s->attackRange = range;
  s->attackRate = rate;
  s->speed = speed;
  s->hitCount = hits;
  return s;
}

// Size of a boss against a unit of the lowest level: two to three times as large.
UnitBlueprint Boss(const char* name, Race race, float size, fc::Vec4 color) {
  // Body and muzzle measures all scale with size, so one number keeps them in proportion: 2.6
  // gives a radius of 1.04, a height of 4.16 and a shooting height of 2.6.
  UnitBlueprint b;
  b.name = std::string("Boss_") + name;
  b.unitName = name;
  b.race = race;
  b.avatar = std::string("Avatars/Boss/") + name;
  b.radius = 0.4f * size;
  b.height = 1.6f * size;
  b.shootHeight = 1.f * size;
  b.shootForward = 0.45f * size;
  b.attackSound = race == Race::Ranger ? kSoundShot : kSoundSlash;
  std::string kind = std::string("boss/") + name;
  // Captures copies, because the function may run long after this call's arguments are gone.
  b.dress = [kind, color, size](fc::GameObject* root, Unit*) {
    auto* look = root->AddComponent<CombatVisual>();
    look->kind = kind;
    look->color = color;
    look->size = size;
  };
  return b;
}

}  // namespace

// Entries must stay in the order of kBossNames: with this list in bossTemplates, boss number 2
// reads index 1, the Green Dragon. A boss inserted in the middle would shift the numbers of those
// after it.
std::vector<UnitTemplatePtr> MakeBossTemplates() {
  std::vector<UnitTemplatePtr> out;

  // The three-headed hound: three bites an attack.
  UnitBlueprint ceberus =
      Boss(BossManager::kBossNames[0], Race::Melee, 2.6f, {0.35f, 0.2f, 0.25f, 1.f});
  ceberus.stat = Stat(6000, 180, 2.4f, 0.6f, 1.4f, 3);
  ceberus.customDie = true;
  ceberus.hasAttackFx = true;
  ceberus.attackFx = MakeEffectPrefab("Fx_Bite", "fx/bite", 0.4f, {1.f, 0.3f, 0.2f, 1.f});
  out.push_back(ceberus.MakeTemplate());

  // Spits acid from afar.
  UnitBlueprint green =
      Boss(BossManager::kBossNames[1], Race::Ranger, 2.8f, {0.3f, 0.75f, 0.3f, 1.f});
  green.stat = Stat(7000, 220, 8.f, 0.5f, 1.f, 1);
  green.attackDelay = 0.35f;
  ProjectileTemplate acid;
  acid.name = "Projectile_Acid";
  acid.speed = 7.f;
  acid.radius = 0.3f;
  acid.color = {0.5f, 1.f, 0.3f, 1.f};
  acid.explosionEffect =
      MakeEffectPrefab("Fx_AcidSplash", "fx/splash", 0.5f, {0.5f, 1.f, 0.3f, 1.f});
  acid.splatterSound = kSoundHit;
  // The prefab takes its own copy of acid, so the fields have to be set before this line; later
  // changes to the local would have no effect.
  green.projectile = MakeProjectilePrefab(acid);
  out.push_back(green.MakeTemplate());

  // Lean and fast.
  UnitBlueprint raptor1 =
      Boss(BossManager::kBossNames[2], Race::Melee, 2.f, {0.75f, 0.6f, 0.25f, 1.f});
  raptor1.stat = Stat(3500, 120, 2.f, 1.2f, 2.6f, 2);
  raptor1.attackDelay = 0.15f;
  raptor1.hasAttackFx = true;
  raptor1.attackFx = MakeEffectPrefab("Fx_Claw", "fx/claw", 0.3f, {1.f, 1.f, 1.f, 1.f});
  out.push_back(raptor1.MakeTemplate());

  // A slightly larger and tougher variant of the previous boss, with the same claw effect, but
  // with customDie set as well.
  UnitBlueprint raptor2 =
      Boss(BossManager::kBossNames[3], Race::Melee, 2.2f, {0.45f, 0.5f, 0.7f, 1.f});
  raptor2.stat = Stat(4200, 150, 2.f, 1.2f, 2.8f, 2);
  raptor2.attackDelay = 0.15f;
  raptor2.hasAttackFx = true;
  raptor2.customDie = true;
  raptor2.attackFx = MakeEffectPrefab("Fx_Claw", "fx/claw", 0.3f, {1.f, 1.f, 1.f, 1.f});
  out.push_back(raptor2.MakeTemplate());

  // Strikes the whole enemy team at once and shakes the camera with each blow.
  UnitBlueprint red = Boss(BossManager::kBossNames[4], Race::Melee, 3.f, {0.85f, 0.2f, 0.15f, 1.f});
  red.stat = Stat(9000, 160, 3.f, 0.4f, 1.f, 1);
  red.attackDelay = 0.4f;
  red.customDie = true;
  red.hasAttackFx = true;
  // The last argument enlarges the ring to size 3, the same number as this boss's attack range;
  // the other effects here keep the default size of 1.
  red.attackFx = MakeEffectPrefab("Fx_FireRing", "fx/firering", 0.8f, {1.f, 0.5f, 0.1f, 1.f}, 3.f);
  // Replaces the behaviour tree by name, so this text must match the tree's asset.
  red.customTree = kBossAreaTree;
  out.push_back(red.MakeTemplate());

  return out;
}

}  // namespace game
