// The game's roster content: the eleven Melee and eleven Ranger units, with their names, looks,
// attacks and the stats of every level, as the level tables are balanced for.
#pragma once

#include "src/combat/UnitStat.h"
#include "src/player/Race.h"

namespace game {

class UnitManager;

// The stat values of a race and level (0 .. 10).
UnitStat RosterStat(Race race, int level);
// Fills the roster's four lists (replacing what they held).
void FillRoster(UnitManager& roster);

}  // namespace game
