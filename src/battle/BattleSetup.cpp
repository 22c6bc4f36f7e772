/*
 * Makes the battle's shared managers on demand, each on a persistent object that stays inactive
 * until its data is filled in. EnsureBattleSingletons touches both layers and registers the
 * effects before it asks for the two managers. When a manager's Instance() already reports one,
 * that one is returned as it is, without refilling.
 */
#include "src/battle/BattleSetup.h"

#include "engine/core/GameObject.h"
#include "src/battle/UnitManager.h"
#include "src/battle/UnitRoster.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/CombatEffects.h"
#include "src/combat/EnvironmentManager.h"
#include "src/combat/Environments.h"

namespace game {

UnitManager* EnsureUnitManager() {
  if (UnitManager* existing = UnitManager::Instance()) return existing;
  fc::GameObject* g = fc::GameObject::Create("UnitManager");
  fc::GameObject::DontDestroyOnLoad(g);
  // The object is switched on only after FillRoster, so nothing starts running on it with an empty
  // roster.
  g->SetActive(false);
  auto* roster = g->AddComponent<UnitManager>();
  FillRoster(*roster);
  g->SetActive(true);
  return roster;
}

EnvironmentManager* EnsureEnvironmentManager() {
  if (EnvironmentManager* existing = EnvironmentManager::Instance()) return existing;
  fc::GameObject* g = fc::GameObject::Create("EnvironmentManager");
  fc::GameObject::DontDestroyOnLoad(g);
  g->SetActive(false);
  auto* env = g->AddComponent<EnvironmentManager>();
  env->mapReference = MakeEnvironments();
  g->SetActive(true);
  return env;
}

void EnsureBattleSingletons() {
  BattleLayers::Unit();
  BattleLayers::Ground();
  RegisterCombatPrefabs();
  EnsureUnitManager();
  EnsureEnvironmentManager();
}

}  // namespace game
