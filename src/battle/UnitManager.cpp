/*
 * Answers which template and stat record belong to a race and level, and which pairs of units may
 * merge. A query picks the race's list through ListOf or StatsOf, where null stands for an unknown
 * race, and then checks the level as an index. The component publishes itself in the shared
 * context when it wakes, and the lists must be filled before the queries find anything.
 */
#include "src/battle/UnitManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "src/combat/Unit.h"

namespace game {

bool IsKnownRace(Race race) { return race == Race::Melee || race == Race::Ranger; }

std::string RaceName(Race race) {
  switch (race) {
    case Race::Melee: return "Melee";
    case Race::Ranger: return "Ranger";
  }
  return std::to_string(static_cast<int32_t>(race));
}

void UnitManager::Awake() {
  if (Context().UnitManager && Context().UnitManager != this)
    fc::Log::Warning("UnitManager: a second roster replaces the first");
  Context().UnitManager = this;
}

void UnitManager::OnDestroy() {
  // After a second roster has taken over, destroying the first must not clear the pointer to its
  // successor.
  if (Context().UnitManager == this) Context().UnitManager = nullptr;
}

const std::vector<UnitTemplatePtr>* UnitManager::ListOf(Race race) const {
  if (race == Race::Melee) return &MeleeList;
  if (race == Race::Ranger) return &RangerList;
  return nullptr;
}

const std::vector<UnitStatPtr>* UnitManager::StatsOf(Race race) const {
  if (race == Race::Melee) return &MeleeStat;
  if (race == Race::Ranger) return &RangerStat;
  return nullptr;
}

int UnitManager::LevelCount(Race race) const {
  const auto* list = ListOf(race);
  return list ? static_cast<int>(list->size()) : 0;
}

UnitTemplatePtr UnitManager::GetUnit(int level, Race race) const {
  const auto* list = ListOf(race);
  if (!list || level < 0 || level >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<size_t>(level)];
}

UnitStatPtr UnitManager::GetUnitStat(int level, Race race) const {
  const auto* stats = StatsOf(race);
  // The template list sets the bound here too, so a surplus stat without a template is never
  // handed out.
  if (!stats || level < 0 || level >= LevelCount(race)) return nullptr;
  // A stat list shorter than its template list breaks the roster's rule; answer none rather
  // than read past it.
  if (level >= static_cast<int>(stats->size())) return nullptr;
  return (*stats)[static_cast<size_t>(level)];
}

UnitTemplatePtr UnitManager::GetMergedUnit(int level, Race race) const {
  fc::Log::Info(fmt::format("Get merged unit for id {}, race {}", level, RaceName(race)));
  if (!IsKnownRace(race)) {
    fc::Log::Info("Invalid race");
    return nullptr;
  }
  return GetUnit(level + 1, race);
}

bool UnitManager::CanMerge(const Unit* unit1, const Unit* unit2) const {
  if (!unit1 || !unit2) return false;
  if (unit1->race != unit2->race || unit1->level != unit2->level) return false;
  if (!IsKnownRace(unit1->race)) return false;
  // The last level has nothing above it: with eleven templates, level 9 passes (9 < 10) and level
  // 10 does not. An empty list gives a bound of -1, so nothing merges.
  return unit1->level >= 0 && unit1->level < LevelCount(unit1->race) - 1;
}

}  // namespace game
