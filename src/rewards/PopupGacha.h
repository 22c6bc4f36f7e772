// The gacha wheel of gems and units.
// A popup of the registry as PopupBase makes it: its panel, title and close button, shown and
// hidden like every popup; it adds nothing of its own.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupGacha : public PopupBase {};

}  // namespace game
