// The defeat popup: the victory popup with the level's consolation amount, a replay as its
// final action and, after a boss fight, a retry button that fights the boss again.
#pragma once

#include "src/rewards/PopupVictory.h"

namespace game {

class PopupDefeat : public PopupVictory {
 public:
  fc::Ref<fc::Button> retryButton;

  void Show(bool isBossMode) override;
  using PopupVictory::Show;
  void DisableButton() override;
  void EnableButton() override;
  void OnRetry();

 protected:
  void Start() override;
  int64_t RewardFor(bool isBossMode) const override;
  void SetFinalAction(bool isBossMode) override;
};

}  // namespace game
