// Announces a unit level unlocked for the first time.
// A popup of the registry as PopupBase makes it: its panel, title and close button, shown and
// hidden like every popup; it adds nothing of its own.
#pragma once

#include "src/shell/PopupFullScreen.h"

namespace game {

struct UnitTemplate;
struct UnitStat;

class PopupUnlockUnit : public PopupFullScreen {
 public:
  using PopupFullScreen::Show;
  // Announces the unit level of `unit` with `stat`: opens the popup.
  void Show(const UnitTemplate& unit, const UnitStat& stat);
};

}  // namespace game
