// Asks the player to update to a newer version in the store.
// A popup of the registry as PopupBase makes it: its panel, title and close button, shown and
// hidden like every popup; it adds nothing of its own.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupUpdateNewVersion : public PopupBase {};

}  // namespace game
