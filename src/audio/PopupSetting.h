// The settings: music, sound and vibration switches.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupSetting : public PopupBase {};

}  // namespace game
