// The collection's cards: a full card (name, health, damage and avatar) for an unlocked unit
// level, and a locked card that shows only the dark silhouette of the same avatar. Also the
// filling of a unit's picture and labels that the unlock and offer popups share with the cards.
#pragma once

#include "engine/core/Object.h"
#include "src/player/Race.h"
#include "src/util/BaseController.h"

namespace fc {
class Image;
class Text;
}  // namespace fc

namespace game {

struct UnitStat;
struct UnitTemplate;

// Sets whichever of the widgets is given: the avatar (when the template has one), the unit's
// name, and its damage and health formatted as money.
void FillUnitLabels(const UnitTemplate& unit, const UnitStat& stat, fc::Image* avatar,
                    fc::Text* name, fc::Text* damage, fc::Text* health);
// The same from the roster's template and stats of `race` at `level`; false (nothing set) when
// the roster is absent or has no such unit.
bool FillUnitLabels(Race race, int level, fc::Image* avatar, fc::Text* name, fc::Text* damage,
                    fc::Text* health);

class UnitCard : public BaseController {
 public:
  fc::Ref<fc::Text> unitName;
  fc::Ref<fc::Text> unitHealth;
  fc::Ref<fc::Text> unitDmg;
  fc::Ref<fc::Image> avatar;

  void Init(const UnitTemplate& unit, const UnitStat& stat);
};

class UnitCardLocked : public BaseController {
 public:
  fc::Ref<fc::Image> avatar;

  // The avatar as a dark silhouette: the unit's shape, none of its looks.
  void Init(const UnitTemplate& unit);
};

}  // namespace game
