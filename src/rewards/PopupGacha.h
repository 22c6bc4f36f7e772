// The gacha wheel of gems and units.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupGacha : public PopupBase {};

}  // namespace game
