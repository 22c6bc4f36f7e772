/*
 * Keeps each marker's object name in step with its values, by passing Set and Awake alike through
 * OnValidate.
 */
#include "src/combat/PlaceHolders.h"

#include "engine/core/GameObject.h"

namespace game {

namespace {
// Every race other than Melee is named "Ranger".
const char* MarkerRaceName(Race race) { return race == Race::Melee ? "Melee" : "Ranger"; }
}  // namespace

std::string UnitMarkerName(const UnitEntity& entity) {
  return std::string(MarkerRaceName(entity.race)) + "-" + std::to_string(entity.level);
}

void BossPlaceHolder::Set(int bossNumber, int bossHealth, int bossDmg) {
  boss = bossNumber;
  health = bossHealth;
  dmg = bossDmg;
  // Needed after the assignments, because the name is built from the stored number.
  OnValidate();
}
std::string BossPlaceHolder::DisplayName() const { return "Boss-" + std::to_string(boss); }
void BossPlaceHolder::OnValidate() {
  if (gameObject()) gameObject()->SetName(DisplayName());
}

void UnitPlaceHolder::Set(UnitEntity e) {
  entity = e;
  OnValidate();
}
std::string UnitPlaceHolder::DisplayName() const { return UnitMarkerName(entity); }
void UnitPlaceHolder::OnValidate() {
  // A marker not attached to an object keeps its values and skips the renaming.
  if (gameObject()) gameObject()->SetName(DisplayName());
}

}  // namespace game
