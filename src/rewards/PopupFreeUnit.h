// A free unit of the player's chosen race.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupFreeUnit : public PopupBase {};

}  // namespace game
