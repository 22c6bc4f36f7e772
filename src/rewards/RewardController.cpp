#include "src/rewards/RewardController.h"

#include "src/shell/MainController.h"

namespace game {

void RewardController::Awake() {
  if (auto* main = MainController()) main->RewardController = this;
}

}  // namespace game
