// Announces a unit level unlocked for the first time.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupFullScreen.h"

namespace game {

class PopupUnlockUnit : public PopupFullScreen {};

}  // namespace game
