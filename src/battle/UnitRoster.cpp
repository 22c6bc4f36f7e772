#include "src/battle/UnitRoster.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "src/art/audio/SoundLibrary.h"
#include "src/battle/UnitManager.h"
#include "src/combat/BossTemplates.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/CombatVisual.h"
#include "src/combat/Unit.h"
#include "src/combat/UnitTemplate.h"
#include "src/data/CONST.h"

namespace game {

namespace {

constexpr int kLevels = CONST::MAX_UNIT_LEVEL;

constexpr std::array<const char*, kLevels> kMeleeNames = {
    "Nibbler",     "Tusker",    "Stomper", "Hornback", "Spikejaw", "Ironhide",
    "Thunderhoof", "Crestclaw", "Magmaw",  "Goldmane", "Skyrender"};
constexpr std::array<const char*, kLevels> kRangerNames = {
    "Scout",  "Archer", "Slinger",  "Hunter",   "Marksman",  "Sharpshooter",
    "Mystic", "Warden", "Sorcerer", "Archmage", "Starcaller"};

// The colour steps of the levels: green, teal, blue, violet, magenta, red, orange, gold,
// white-gold, then the two glowing tiers.
constexpr std::array<fc::Vec4, kLevels> kTierColors = {{
    {0.35f, 0.80f, 0.30f, 1.f},
    {0.20f, 0.75f, 0.70f, 1.f},
    {0.25f, 0.50f, 0.95f, 1.f},
    {0.55f, 0.35f, 0.90f, 1.f},
    {0.85f, 0.30f, 0.80f, 1.f},
    {0.90f, 0.22f, 0.22f, 1.f},
    {0.98f, 0.55f, 0.15f, 1.f},
    {0.98f, 0.80f, 0.20f, 1.f},
    {1.00f, 0.93f, 0.70f, 1.f},
    {0.75f, 0.95f, 1.00f, 1.f},
    {1.00f, 1.00f, 1.00f, 1.f},
}};

// Level 0 values. Every level doubles health and damage: merging two units into one of the next
// level keeps the army's total strength, which is how the level tables grow their formations
// (a table cell of level L stands for 2^L units of level 0).
UnitStat BaseStat(Race race) {
  UnitStat s;
  if (race == Race::Melee) {
    s.health = 100;
    s.damage = 20;
    s.attackRange = 1.5f;
    s.attackRate = 1.f;
    s.speed = 2.5f;
  } else {
    s.health = 60;
    s.damage = 16;
    s.attackRange = 1.5f;  // unused: a Ranger shoots from where it stands
    s.attackRate = 0.8f;
    s.speed = 1.f;
  }
  return s;
}

fc::Prefab ArrowFor(int level) {
  ProjectileTemplate shot;
  shot.name = "Projectile_Ranger" + std::to_string(level);
  shot.speed = 7.f + 0.3f * static_cast<float>(level);
  shot.radius = 0.12f + 0.01f * static_cast<float>(level);
  shot.color = kTierColors[static_cast<size_t>(level)];
  shot.splatterSound = kSoundHit;
  if (level >= 6) {
    shot.muzzleEffect =
        MakeEffectPrefab("Fx_Muzzle" + std::to_string(level), "fx/muzzle", 0.3f, shot.color, 0.6f);
    shot.explosionEffect =
        MakeEffectPrefab("Fx_Impact" + std::to_string(level), "fx/impact", 0.5f, shot.color, 0.8f);
  }
  return MakeProjectilePrefab(shot);
}

UnitBlueprint Blueprint(Race race, int level) {
  const bool melee = race == Race::Melee;
  const auto i = static_cast<size_t>(level);
  UnitBlueprint b;
  b.unitName = melee ? kMeleeNames[i] : kRangerNames[i];
  b.name = std::string(melee ? "Melee_" : "Ranger_") + std::to_string(level);
  b.race = race;
  b.avatar = std::string("Avatars/") + b.name;
  b.stat = std::make_shared<UnitStat>(RosterStat(race, level));
  if (melee) {
    b.radius = 0.42f;
    b.height = 1.3f;
    b.shootHeight = 0.6f;
    b.shootForward = 0.5f;
    b.attackSound = kSoundSlash;
    // Heavier beasts wind up a little longer.
    b.attackDelay = level >= 5 ? 0.3f : 0.2f;
    if (level >= 3) {
      b.hasAttackFx = true;
      b.attackFx =
          MakeEffectPrefab("Fx_Slash" + std::to_string(level), "fx/slash", 0.35f, kTierColors[i]);
    }
    // The lava beast and the golden one burst when they fall.
    b.customDie = level == 8 || level == 9;
    // The last beast stomps every enemy at once.
    if (level == kLevels - 1) b.customTree = kBossAreaTree;
  } else {
    b.radius = 0.35f;
    b.height = 1.6f;
    b.shootHeight = 1.1f;
    b.shootForward = 0.4f;
    b.attackSound = kSoundShot;
    b.projectile = ArrowFor(level);
    b.customDie = level == 10;
  }
  const std::string kind = melee ? "unit/melee" : "unit/ranger";
  const fc::Vec4 color = kTierColors[i];
  b.dress = [kind, color, level](fc::GameObject* root, Unit*) {
    auto* look = root->AddComponent<CombatVisual>();
    look->kind = kind;
    look->color = color;
    look->tier = level;
  };
  return b;
}

}  // namespace

UnitStat RosterStat(Race race, int level) {
  UnitStat s = BaseStat(race);
  const double factor = std::ldexp(1.0, level);  // 2^level
  s.health = static_cast<int32_t>(s.health * factor);
  s.damage = static_cast<int32_t>(s.damage * factor);
  // Higher Rangers loose more arrows per attack: the same damage in more, smaller hits.
  if (race == Race::Ranger) s.hitCount = level >= 8 ? 3 : level >= 5 ? 2 : 1;
  // Higher beasts step a little quicker.
  if (race == Race::Melee) s.speed += 0.05f * static_cast<float>(level);
  // The stomping beast strikes every enemy at once: less per target.
  if (race == Race::Melee && level == kLevels - 1) s.damage /= 3;
  return s;
}

void FillRoster(UnitManager& roster) {
  roster.MeleeList.clear();
  roster.MeleeStat.clear();
  roster.RangerList.clear();
  roster.RangerStat.clear();
  for (int level = 0; level < kLevels; ++level) {
    for (Race race : {Race::Melee, Race::Ranger}) {
      UnitBlueprint b = Blueprint(race, level);
      auto& list = race == Race::Melee ? roster.MeleeList : roster.RangerList;
      auto& stats = race == Race::Melee ? roster.MeleeStat : roster.RangerStat;
      list.push_back(b.MakeTemplate());
      stats.push_back(b.stat);
    }
  }
}

}  // namespace game
