// The debug popup of test builds.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupDebug : public PopupBase {};

}  // namespace game
