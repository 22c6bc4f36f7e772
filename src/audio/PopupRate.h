// The rating request with its row of stars.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupRate : public PopupBase {};

}  // namespace game
