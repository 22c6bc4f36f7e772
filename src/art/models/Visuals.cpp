/*
 * Turns the kind named in an object's CombatVisual into something to draw. DressCombatVisual picks
 * an Attach function by the kind or its prefix; models, rings and glows then hang as children
 * under the root, whose own transform stays untouched, while an effect's particle system goes on
 * the root itself. Dressed looks for either trace, which keeps a second DressCombatVisual from
 * doubling the look. The Attach functions make no such check, so calling one twice on the same
 * root adds two looks.
 */
#include "src/art/models/Visuals.h"

#include <algorithm>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "src/art/models/BossModels.h"
#include "src/art/models/ItemModels.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/PropModels.h"
#include "src/art/models/Tiers.h"
#include "src/art/models/UnitModels.h"
#include "src/art/models/UnitPose.h"
#include "src/combat/CombatVisual.h"

namespace game::art {

using fc::Vec3;
using fc::Vec4;

namespace {

fc::MeshRenderer* Renderer(fc::GameObject* g, std::shared_ptr<fc::Mesh> mesh) {
  auto* r = g->AddComponent<fc::MeshRenderer>();
  r->mesh = std::move(mesh);
  return r;
}

// The ring starts as the player's because the team is set after the unit is built; TeamMark gets
// both renderers and shows what the unit's team calls for.
void AddTeamRing(fc::GameObject* root, float radius) {
  fc::GameObject* g = fc::GameObject::Create(kTeamRingChild, root);
  g->transform().SetLocalScale(Vec3(radius));
  fc::MeshRenderer* r = Renderer(g, TeamRingMesh(Team::Player));
  r->material.texture = kTeamRingTexture;
  r->material.unlit = true;
  r->material.transparent = true;
  auto* mark = g->AddComponent<TeamMark>();
  mark->ring = r;
  // The enemy's pennant, at the back left of the ring and leaning out a little (the ring's
  // scale sizes it with the unit).
  fc::GameObject* pennant = fc::GameObject::Create(kEnemyBannerChild, g);
  pennant->transform().SetLocalPosition({-0.78f, 0.f, 0.55f});
  pennant->transform().SetLocalEulerAngles({0.f, 0.f, 8.f});
  // The pennant inherits the ring's scale, so dividing by radius cancels it and leaves min(1.6 *
  // radius, 1.2) as its size under the root. Radius 0.56 gives about 0.9; radius 1.24 would give
  // 1.98 and is held at 1.2. The floor of 0.3 keeps a tiny radius from blowing up the division.
  pennant->transform().SetLocalScale(Vec3(1.f / std::max(radius, 0.3f)) *
                                     std::min(radius * 1.6f, 1.2f));
  mark->banner = Renderer(pennant, EnemyBannerMesh());
  mark->banner->visible = false;
}

void AddGlow(fc::GameObject* root, Vec4 color, float height, float radius) {
  fc::GameObject* g = fc::GameObject::Create(kGlowChild, root);
  g->transform().SetLocalPosition({0.f, height, 0.f});
  auto* ps = g->AddComponent<fc::ParticleSystem>();
  // The preset goes first, so that the values below win over what it sets.
  fc::particles::Sparkle(*ps, color);
  ps->rateOverTime = 10.f;
  ps->radius = radius;
  ps->startSize = {0.08f, 0.18f};
  ps->maxParticles = 40;
}

// Particles are looked for on the root itself, so a glow, which sits on a child, does not count
// here.
bool Dressed(fc::GameObject* root) {
  return root->FindChild(kModelChild) != nullptr ||
         root->GetComponent<fc::ParticleSystem>() != nullptr;
}

}  // namespace

fc::GameObject* AttachUnitModel(fc::GameObject* root, Race race, int level) {
  if (!root) return nullptr;
  const TierLook look = LookOf(level);
  fc::GameObject* g = fc::GameObject::Create(kModelChild, root);
  fc::MeshRenderer* r = Renderer(g, UnitModel(race, level));
  auto* pose = g->AddComponent<UnitPose>();
  pose->style = race == Race::Melee ? UnitPose::Style::Beast : UnitPose::Style::Human;
  pose->body = r;
  if (look.glow) {
    // The glowing tiers shine a little of their own colour even on their shadowed side.
    pose->baseEmission = Vec3(look.radiant ? 0.16f : 0.12f) * Vec3(Lighten(look.color, 0.3f));
    // The pose keeps this as its resting glow; setting the material too makes the glow right
    // before the pose first runs.
    r->material.emission = pose->baseEmission;
    AddGlow(root, look.radiant ? Vec4(1.f, 0.9f, 0.5f, 1.f) : Vec4(0.6f, 0.9f, 1.f, 1.f),
            0.7f * look.size, 0.45f * look.size);
  }
  // The ring hangs from the root and not from the model child, so it stays put while the pose hops
  // and leans.
  AddTeamRing(root, (race == Race::Melee ? 0.56f : 0.46f) * look.size);
  return g;
}

fc::GameObject* AttachBossModel(fc::GameObject* root, const std::string& bossName, float size) {
  if (!root) return nullptr;
  // The mesh is fetched before a child is made, so a name without a model leaves the root bare and
  // not counted as dressed.
  auto mesh = BossModel(bossName);
  if (!mesh) return nullptr;
  fc::GameObject* g = fc::GameObject::Create(kModelChild, root);
  g->transform().SetLocalScale(Vec3(size));
  fc::MeshRenderer* r = Renderer(g, mesh);
  auto* pose = g->AddComponent<UnitPose>();
  pose->style = UnitPose::Style::Boss;
  // Must match the child's scale above: the pose takes baseScale as the size at rest.
  pose->baseScale = Vec3(size);
  pose->body = r;
  AddTeamRing(root, 0.62f * size);
  return g;
}

fc::GameObject* AttachProjectileVisual(fc::GameObject* root, Vec4 color, float size, bool trail) {
  if (!root) return nullptr;
  fc::GameObject* g = fc::GameObject::Create(kModelChild, root);
  // A bolt stretched along its flight.
  g->transform().SetLocalScale(Vec3(size, size, size * 1.9f));
  // One white mesh, built at the first shot and shared by later ones; the tint sits in each shot's
  // own material.
  static const std::shared_ptr<fc::Mesh> bolt = std::make_shared<fc::Mesh>(OrbMesh(Vec4(1.f)));
  fc::MeshRenderer* r = Renderer(g, bolt);
  r->material.unlit = true;
  r->material.color = Lighten(color, 0.35f);
  g->AddComponent<FaceMotion>();
  if (!trail) return g;
  auto* tr = g->AddComponent<fc::TrailRenderer>();
  tr->time = 0.3f;
  tr->startWidth = size * 1.5f;
  tr->endWidth = 0.f;
  // The caller's alpha is dropped: the trail starts opaque and fades to nothing at its tail.
  tr->startColor = Vec4(Vec3(Lighten(color, 0.45f)), 1.f);
  tr->endColor = Vec4(Vec3(color), 0.f);
  tr->minVertexDistance = 0.04f;
  tr->additive = true;
  return g;
}

fc::GameObject* AttachPropVisual(fc::GameObject* root, const std::string& kind, Vec4 color) {
  if (!root) return nullptr;
  auto mesh = PropModel(kind, color);
  if (!mesh) return nullptr;
  fc::GameObject* g = fc::GameObject::Create(kModelChild, root);
  fc::MeshRenderer* r = Renderer(g, mesh);
  r->material.shading = PropIsSmooth(kind) ? fc::Shading::Smooth : fc::Shading::Flat;
  if (kind == "prop/ice") r->material.emission = {0.08f, 0.12f, 0.16f};
  // Upright props cast a soft shadow; the low ones lie flat on the ground already.
  if (kind == "prop/tree" || kind == "prop/pine" || kind == "prop/cactus" || kind == "prop/ice") {
    fc::GameObject* s = fc::GameObject::Create("Shadow", root);
    s->transform().SetLocalScale(Vec3(kind == "prop/tree" ? 0.75f : 0.55f));
    fc::MeshRenderer* sr = Renderer(s, BlobShadowMesh());
    sr->material.unlit = true;
    sr->material.transparent = true;
  }
  return g;
}

bool AttachEffectVisual(fc::GameObject* root, const std::string& kind, Vec4 color, float size) {
  if (!root) return false;
  static const char* const kKinds[] = {"fx/grenade", "fx/firering", "fx/splash", "fx/slash",
                                       "fx/claw",    "fx/bite",     "fx/muzzle", "fx/impact",
                                       "fx/create",  "fx/hit"};
  // Checked before the component is added, since a leftover particle system would make Dressed
  // take a bare root as done. The list and the branches below must change together: a kind listed
  // here without a branch would get an unconfigured system and still return true.
  if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) {
    fc::Log::Warningf("AttachEffectVisual: no effect of kind \"{}\"", kind);
    return false;
  }
  auto* ps = root->AddComponent<fc::ParticleSystem>();
  const Vec4 white{1.f};
  if (kind == "fx/grenade") {
    fc::particles::Explosion(*ps, size);
  } else if (kind == "fx/firering") {
    // At size 2 the explosion is built for 1.6, then given radius 2.4 and speeds from 4 to 10. The
    // gravity points up, so the flames rise.
    fc::particles::Explosion(*ps, 0.8f * size);
    ps->shape = fc::ParticleSystem::Shape::Hemisphere;
    ps->radius = 1.2f * size;
    ps->bursts = {{0.f, 60}};
    ps->startSpeed = {2.f * size, 5.f * size};
    ps->gravity = {0.f, 2.f, 0.f};
  } else if (kind == "fx/splash") {
    fc::particles::HitBurst(*ps, color);
    ps->additive = false;
    ps->look = fc::ParticleSystem::Look::Circle;
    ps->shape = fc::ParticleSystem::Shape::Hemisphere;
    ps->gravity = {0.f, -9.f, 0.f};
    ps->startLifetime = {0.4f, 0.7f};
    ps->startSize = {0.12f * size, 0.3f * size};
    ps->bursts = {{0.f, 20}};
  } else if (kind == "fx/slash" || kind == "fx/claw" || kind == "fx/bite") {
    fc::particles::HitBurst(*ps, kind == "fx/claw" ? white : Lighten(color, 0.25f));
    // Thrown forward, the way the blow goes.
    ps->shape = fc::ParticleSystem::Shape::Cone;
    ps->coneAngle = 55.f;
    ps->startSpeed = {3.f * size, 6.f * size};
    ps->startSize = {0.12f * size, 0.3f * size};
    ps->bursts = {{0.f, kind == "fx/bite" ? 26 : 18}};
    ps->gravity = {0.f, -2.f, 0.f};
  } else if (kind == "fx/muzzle") {
    fc::particles::HitBurst(*ps, Lighten(color, 0.4f));
    // Speed and lifetime do not grow with size, so a bigger flash has bigger sparks but stays as
    // short.
    ps->startSpeed = {1.f, 2.5f};
    ps->startLifetime = {0.12f, 0.22f};
    ps->startSize = {0.2f * size, 0.4f * size};
    ps->bursts = {{0.f, 10}};
  } else if (kind == "fx/impact" || kind == "fx/hit") {
    fc::particles::HitBurst(*ps, Lighten(color, 0.3f));
    ps->startSize = {0.15f * size, 0.35f * size};
    ps->bursts = {{0.f, 18}};
  } else if (kind == "fx/create") {
    // Sparks fountaining up around a unit as it appears or merges.
    fc::particles::HitBurst(*ps, color);
    ps->shape = fc::ParticleSystem::Shape::Hemisphere;
    ps->radius = 0.35f * size;
    ps->startSpeed = {2.f, 4.5f};
    ps->startLifetime = {0.35f, 0.7f};
    ps->startSize = {0.1f, 0.24f};
    ps->gravity = {0.f, -5.f, 0.f};
    ps->startColors = {{1.f, 1.f, 0.8f, 1.f}, {1.f, 0.85f, 0.3f, 1.f}, {0.6f, 0.95f, 1.f, 1.f}};
    ps->bursts = {{0.f, 28}};
  }
  return true;
}

bool DressCombatVisual(fc::GameObject* root) {
  if (!root) return false;
  auto* look = root->GetComponent<CombatVisual>();
  // An object already dressed counts as success, one without a CombatVisual as failure; neither is
  // changed.
  if (!look || Dressed(root)) return look != nullptr;
  const std::string& kind = look->kind;
  if (kind == "unit/melee") return AttachUnitModel(root, Race::Melee, look->tier) != nullptr;
  if (kind == "unit/ranger") return AttachUnitModel(root, Race::Ranger, look->tier) != nullptr;
  // rfind at position 0 tests for a prefix. The boss name is what follows it, so "boss/X" passes
  // "X", while props and effects get the whole kind.
  if (kind.rfind("boss/", 0) == 0)
    return AttachBossModel(root, kind.substr(5), look->size) != nullptr;
  if (kind == "projectile") return AttachProjectileVisual(root, look->color, look->size) != nullptr;
  if (kind.rfind("prop/", 0) == 0) return AttachPropVisual(root, kind, look->color) != nullptr;
  if (kind.rfind("fx/", 0) == 0) return AttachEffectVisual(root, kind, look->color, look->size);
  // Reached only by kinds that match no name or prefix above; an unknown effect is logged by
  // AttachEffectVisual instead.
  fc::Log::Warningf("DressCombatVisual: nothing to draw for kind \"{}\"", kind);
  return false;
}

}  // namespace game::art
