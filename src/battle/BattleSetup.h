// The run-long objects a battle scene needs and the game scene would normally bring: the unit
// roster and the environment manager. A level scene started on its own (automation, tests)
// makes them here, once, as persistent objects.
#pragma once

namespace game {

class EnvironmentManager;
class UnitManager;

// The roster, made with the game's units when there is none.
UnitManager* EnsureUnitManager();
// The environment manager, made with the game's environments when there is none.
EnvironmentManager* EnsureEnvironmentManager();
// Both, and the pooled effects units spawn by name.
void EnsureBattleSingletons();

}  // namespace game
