// Puts the drawn look on combat objects: a unit's or boss's model with its pose and team ring,
// a projectile's glowing bolt with its trail, an effect's particles, a prop's model. Everything
// added is data (meshes, materials, particle settings), so headless runs carry it too.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "src/player/Race.h"

namespace fc {
class GameObject;
}

namespace game::art {

// Names of the children the look is built from.
inline constexpr const char* kModelChild = "Model";
inline constexpr const char* kTeamRingChild = "TeamRing";
inline constexpr const char* kEnemyBannerChild = "EnemyBanner";  // under the ring
inline constexpr const char* kGlowChild = "Glow";

// Each returns the model child it made (null when nothing could be made, logged).
fc::GameObject* AttachUnitModel(fc::GameObject* root, Race race, int level);
fc::GameObject* AttachBossModel(fc::GameObject* root, const std::string& bossName, float size);
// A shot: a glowing bolt turned along its flight, and a fading trail unless `trail` is false.
fc::GameObject* AttachProjectileVisual(fc::GameObject* root, fc::Vec4 color, float size,
                                       bool trail = true);
fc::GameObject* AttachPropVisual(fc::GameObject* root, const std::string& kind, fc::Vec4 color);
// Adds the particle system of an effect kind ("fx/slash", "fx/grenade", …) to the object
// itself; false for an unknown kind (logged).
bool AttachEffectVisual(fc::GameObject* root, const std::string& kind, fc::Vec4 color, float size);

// Reads the object's CombatVisual and attaches what its kind calls for ("unit/melee",
// "unit/ranger", "boss/<name>", "projectile", "fx/…", "prop/…"). Does nothing for an object
// without one or one already dressed; false when the kind is unknown (logged).
bool DressCombatVisual(fc::GameObject* root);

}  // namespace game::art
