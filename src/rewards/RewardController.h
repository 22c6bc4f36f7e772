// The lucky-reward watcher: registers as MainController.RewardController at creation, and does
// nothing else; a level asks for the lucky reward through BattleServices (CheckAndShowReward,
// StopReward), which does nothing by default.
#pragma once

#include "src/util/BaseController.h"

namespace game {

class RewardController : public BaseController {
 protected:
  void Awake() override;
};

}  // namespace game
