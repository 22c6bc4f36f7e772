// The collection of the unit types unlocked so far.
// A popup of the registry as PopupBase makes it: its panel, title and close button, shown and
// hidden like every popup; it adds nothing of its own.
#pragma once

#include "src/shell/PopupFullScreen.h"

namespace game {

class PopupCollection : public PopupFullScreen {};

}  // namespace game
