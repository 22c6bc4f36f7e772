// The lucky-reward watcher: one instance under the main controller (registered as its
// RewardController at creation). At each level start the gift is rewound and paused; during the
// preparation after a lost fight, as soon as a rewarded ad is loaded and from the level
// `LevelForTutorial` on, the gift flies once; pressing Fight hides it.
#pragma once

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace game {

class LuckyReward;

class RewardController : public BaseController {
 public:
  fc::Ref<LuckyReward> reward;
  bool isShowing = false;  // the gift was shown since the last level start

  // At the start of each level: the gift back to its start, paused, and free to show again.
  void CheckAndShowReward();
  // Fight pressed: the gift is hidden.
  void Stop();
  // A rewarded ad is loaded, the last fight was lost, and the level is past the tutorial ones.
  bool CheckReward() const;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game
