// A unit template: what a roster or boss list holds. It carries the readable data popups show
// without building the unit (name, race, portrait, the template's own stats) and the prefab that
// builds a copy. UnitBlueprint describes a unit in code and makes such a template.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/math/Math.h"
#include "src/combat/Team.h"
#include "src/combat/UnitStat.h"
#include "src/player/Race.h"

namespace fc {
class GameObject;
}

namespace game {

class Unit;

struct UnitTemplate {
  std::string unitName;
  Race race = Race::Ranger;
  std::string avatar;
  // The template's own record: bosses copy it; roster units get theirs from the roster instead.
  UnitStatPtr stat;
  fc::Prefab prefab;  // builds the unit object, with its Unit component

  // A copy under `parent`, or null (logged) when the prefab is empty or builds no Unit. The
  // copy's Unit gets this template's stat record unless the prefab set one.
  Unit* Instantiate(fc::GameObject* parent, fc::Vec3 position = fc::Vec3(0.f),
                    fc::Quat rotation = fc::QuatIdentity()) const;
};

using UnitTemplatePtr = std::shared_ptr<const UnitTemplate>;

// A unit described in code: the object it builds holds a Unit, a trigger capsule for projectile
// contact, an Animator with the unit controller, the AI component, a shooting point and, for
// Melee units, a navigation agent.
struct UnitBlueprint {
  std::string name;  // prefab and object name
  std::string unitName;
  Race race = Race::Ranger;
  std::string avatar;
  UnitStatPtr stat;

  float radius = 0.4f;  // collider and agent radius
  float height = 1.6f;  // collider height
  float shootHeight = 1.f;
  float shootForward = 0.4f;

  float attackDelay = 0.2f;
  bool customDie = false;
  bool hasAttackFx = false;
  std::string attackSound;
  std::string dieSound;
  fc::Prefab projectile;
  fc::Prefab attackFx;
  // A tree of its own (name under assets/ai/); empty: the shared tree "UnitAI".
  std::string customTree;

  // Extra building (models for the renderer, props) run after the parts above exist.
  std::function<void(fc::GameObject* root, Unit* unit)> dress;

  fc::GameObject* Build(fc::GameObject* parent) const;
  UnitTemplatePtr MakeTemplate() const;
};

}  // namespace game
