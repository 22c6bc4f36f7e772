/*
 * Makes units from descriptions in code. MakeTemplate wraps a copy of the blueprint in a prefab;
 * Instantiate later runs that prefab, which calls Build to assemble the object, and then checks
 * that a Unit came out. The stat record is passed along by pointer, so blueprint, template and
 * built units share one record until someone assigns another.
 */
#include "src/combat/UnitTemplate.h"

#include "engine/anim/Animator.h"
#include "engine/bt/Behavior.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "src/art/models/Visuals.h"
#include "src/combat/Unit.h"
#include "src/combat/UnitAnimator.h"
#include "src/combat/ai/UnitTasks.h"

namespace game {

Unit* UnitTemplate::Instantiate(fc::GameObject* parent, fc::Vec3 position,
                                fc::Quat rotation) const {
  if (!prefab) {
    fc::Log::Errorf("Unit template \"{}\" has no prefab", unitName);
    return nullptr;
  }
  fc::GameObject* g = prefab.Instantiate(position, rotation, parent);
  if (!g) return nullptr;
  Unit* unit = g->GetComponent<Unit>();
  if (!unit) {
    fc::Log::Errorf("Unit template \"{}\" builds no Unit", unitName);
    // The object already exists under the parent, so it is removed rather than left behind without
    // a Unit.
    fc::GameObject::Destroy(g);
    return nullptr;
  }
  // A record set by the prefab wins; the template's own only fills a gap.
  if (!unit->stat) unit->stat = stat;
  return unit;
}

fc::GameObject* UnitBlueprint::Build(fc::GameObject* parent) const {
  RegisterUnitTasks();  // a custom tree names the unit tasks
  fc::GameObject* root = fc::GameObject::Create(name, parent);
  // Built inactive, so the Unit wakes up with every part in place.
  root->SetActive(false);

  auto* col = root->AddComponent<fc::CapsuleCollider>();
  col->isTrigger = true;
  col->radius = radius;
  col->height = height;
  // Half the height puts the capsule's lower end at the root's origin: a height of 1.6 gives a
  // centre at 0.8.
  col->center = fc::Vec3(0.f, height * 0.5f, 0.f);

  auto* anim = root->AddComponent<fc::Animator>();
  anim->SetController(UnitAnimatorController());

  auto* ai = root->AddComponent<fc::Behavior>();
  ai->SetEnabled(false);  // off until the fight starts

  fc::GameObject* shoot = fc::GameObject::Create("ShootPosition", root);
  shoot->transform().SetLocalPosition(fc::Vec3(0.f, shootHeight, shootForward));

  if (race == Race::Melee) {
    auto* agent = root->AddComponent<fc::NavMeshAgent>();
    // Off until EnableAI, so building a unit never places an agent on the mesh.
    agent->SetEnabled(false);
    agent->radius = radius;
    agent->height = height;
    // Copies the speed once; giving the unit another stat record later does not change the agent
    // through this line.
    if (stat) agent->speed = stat->speed;
  }

  Unit* u = root->AddComponent<Unit>();
  u->unitName = unitName;
  u->race = race;
  u->avatar = avatar;
  u->stat = stat;
  u->attackDelay = attackDelay;
  u->customDie = customDie;
  u->hasAttackFx = hasAttackFx;
  u->attackSound = attackSound;
  u->dieSound = dieSound;
  u->projectile = projectile;
  u->attackFx = attackFx;
  u->animator = anim;
  u->AI = ai;
  u->shootPosition = shoot;
  if (!customTree.empty()) {
    u->hasCustomAI = true;
    u->AIData = fc::BehaviorTreeAsset::Load(customTree);
  }
  // Runs after the fields are filled and before activation, so it can override them or add parts
  // in time for the Unit's waking.
  if (dress) dress(root, u);
  // The model, pose and team ring the dressing's CombatVisual asks for.
  art::DressCombatVisual(root);
  root->SetActive(true);
  return root;
}

UnitTemplatePtr UnitBlueprint::MakeTemplate() const {
  auto t = std::make_shared<UnitTemplate>();
  t->unitName = unitName;
  t->race = race;
  t->avatar = avatar;
  t->stat = stat;
  // The lambda holds its own copy, so the template stays usable after this blueprint is gone or
  // changed.
  UnitBlueprint copy = *this;
  t->prefab = fc::Prefab{name, [copy](fc::GameObject* parent) { return copy.Build(parent); }};
  return t;
}

}  // namespace game
