// A unit offered for a number of watched advertisements.
// A popup of the registry as PopupBase makes it: its panel, title and close button, shown and
// hidden like every popup; it adds nothing of its own.
#pragma once

#include "src/shell/PopupFullScreen.h"

namespace game {

class PopupOffer : public PopupFullScreen {};

}  // namespace game
