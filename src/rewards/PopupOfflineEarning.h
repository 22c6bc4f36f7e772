// The gems earned while the player was away.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupOfflineEarning : public PopupBase {};

}  // namespace game
