/*
 * Copies a unit's name, stats and picture into whichever widgets the caller passes. The overload
 * taking a race and level looks the unit up in the roster and hands over to the one that writes
 * the widgets, which the full card also uses.
 */
#include "src/rewards/UnitCard.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/art/textures/ArtTextures.h"
#include "src/battle/UnitManager.h"
#include "src/combat/UnitStat.h"
#include "src/combat/UnitTemplate.h"
#include "src/util/MyFunc.h"

namespace game {

void FillUnitLabels(const UnitTemplate& unit, const UnitStat& stat, fc::Image* avatar,
                    fc::Text* name, fc::Text* damage, fc::Text* health) {
  // A template without an avatar leaves the image's earlier sprite in place.
  if (avatar && !unit.avatar.empty()) avatar->sprite = unit.avatar;
  if (name) name->text = unit.unitName;
  if (damage) damage->text = MyFunc::FormatMoney(stat.damage);
  if (health) health->text = MyFunc::FormatMoney(stat.health);
}

bool FillUnitLabels(Race race, int level, fc::Image* avatar, fc::Text* name, fc::Text* damage,
                    fc::Text* health) {
  const UnitManager* roster = UnitManager::Instance();
  UnitTemplatePtr unit = roster ? roster->GetUnit(level, race) : nullptr;
  UnitStatPtr stat = roster ? roster->GetUnitStat(level, race) : nullptr;
  // Checked before any widget is written, so a failed lookup never leaves a half-filled card.
  if (!unit || !stat) return false;
  FillUnitLabels(*unit, *stat, avatar, name, damage, health);
  return true;
}

void UnitCard::Init(const UnitTemplate& unit, const UnitStat& stat) {
  FillUnitLabels(unit, stat, avatar.Get(), unitName.Get(), unitDmg.Get(), unitHealth.Get());
}

void UnitCardLocked::Init(const UnitTemplate& unit) {
  if (avatar && !unit.avatar.empty()) avatar->sprite = art::LockedAvatar(unit.avatar);
}

}  // namespace game
