// A unit offered for a number of watched advertisements.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupFullScreen.h"

namespace game {

class PopupOffer : public PopupFullScreen {};

}  // namespace game
