// Announces a unit level unlocked for the first time.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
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
