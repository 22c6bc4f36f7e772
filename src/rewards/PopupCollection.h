// The collection of the unit types unlocked so far.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupFullScreen.h"

namespace game {

class PopupCollection : public PopupFullScreen {};

}  // namespace game
