// Sits beside a button that pays a reward after a rewarded ad: gives it a loading state while
// the ad is asked for (non-interactable, the animation's "Loading" look) and an optional idle
// pulse ("PingPong"). Idle → loading by SetLoading; back by LoadDone, at once or 0.25 s after
// SetLoadDone, or by showing the button again after it was hidden.
#pragma once

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace fc {
class Animator;
class Button;
}  // namespace fc

namespace game {

class ButtonAd : public BaseController {
 public:
  static constexpr float kLoadDoneDelay = 0.25f;
  // The animation's bool parameters, as ids.
  static const int LoadingParameter;
  static const int PingPongParameter;

  fc::Ref<fc::Button> button;
  bool isPingPong = false;
  // Drives the button's looks; may stay empty.
  void SetAnimator(fc::Animator* animator);

  // Non-interactable until LoadDone.
  void SetLoading();
  // LoadDone 0.25 s later, when the button is active in the hierarchy; nothing otherwise.
  void SetLoadDone();
  void LoadDone();
  bool isLoading() const { return _isLoading; }

 protected:
  void OnEnable() override;

 private:
  fc::Ref<fc::Animator> _animator;
  bool _isLoading = false;
};

}  // namespace game
