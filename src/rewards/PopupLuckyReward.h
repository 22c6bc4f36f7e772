// The lucky-reward gift collected after a rewarded ad.
// A registered popup of the registry so far; its issue gives it its content and behaviour.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupLuckyReward : public PopupBase {};

}  // namespace game
