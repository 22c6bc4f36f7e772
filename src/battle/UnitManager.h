// The roster every unit is copied from: per race an ordered list of unit templates and a parallel
// list of stat records, one entry per unit level (a level is an index into these lists). One
// instance for the whole run; the queries take their bounds from the template lists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "src/combat/UnitStat.h"
#include "src/combat/UnitTemplate.h"
#include "src/player/Race.h"
#include "src/util/GameContext.h"

namespace game {

class Unit;

// "Melee" or "Ranger"; the number for a value that is neither.
std::string RaceName(Race race);
bool IsKnownRace(Race race);

class UnitManager : public fc::Component {
 public:
  // The one roster, set when it wakes; null before that and after it is destroyed.
  static UnitManager* Instance() { return Context().UnitManager.Get(); }

  std::vector<UnitStatPtr> RangerStat;
  std::vector<UnitStatPtr> MeleeStat;
  std::vector<UnitTemplatePtr> RangerList;
  std::vector<UnitTemplatePtr> MeleeList;

  // Null for a negative level, a level past the race's template list, or an unknown race.
  UnitTemplatePtr GetUnit(int level, Race race) const;
  // The race's stat at `level`, null under the same conditions (bounded by the template list).
  UnitStatPtr GetUnitStat(int level, Race race) const;
  // The template one level up; null (logged "Invalid race") for an unknown race, and null for
  // the last level, which has no next template.
  UnitTemplatePtr GetMergedUnit(int level, Race race) const;
  // Same known race, same level, and a level below the race's last.
  bool CanMerge(const Unit* unit1, const Unit* unit2) const;

  // The number of levels of the race (the length of its template list).
  int LevelCount(Race race) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  const std::vector<UnitTemplatePtr>* ListOf(Race race) const;
  const std::vector<UnitStatPtr>* StatsOf(Race race) const;
};

}  // namespace game
