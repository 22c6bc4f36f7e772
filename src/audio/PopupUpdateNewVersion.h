// Asks the player to update to a newer version in the store.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupUpdateNewVersion : public PopupBase {};

}  // namespace game
