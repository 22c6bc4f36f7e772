// The lucky-reward watcher: registers as MainController.RewardController at creation. Its
// flights and checks come with the lucky-reward issue.
#pragma once

#include "src/util/BaseController.h"

namespace game {

class RewardController : public BaseController {
 protected:
  void Awake() override;
};

}  // namespace game
