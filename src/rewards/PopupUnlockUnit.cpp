#include "src/rewards/PopupUnlockUnit.h"

namespace game {

void PopupUnlockUnit::Show(const UnitTemplate& /*unit*/, const UnitStat& /*stat*/) {
  PopupFullScreen::Show();
}

}  // namespace game
