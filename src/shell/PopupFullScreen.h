// A full-screen reward popup: a popup with an appear animation ("PopupAppear" on the animator
// among its children, when there is one) and the delayed gem payment that ends in the
// registry's next step.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Animator;
}

namespace game {

class PopupFullScreen : public PopupBase {
 public:
  static constexpr const char* kAppearState = "PopupAppear";

  // PopupBase.Show, then ResetComponent, then the appear animation.
  void Show() override;
  // A hook for subclasses to put their content back before they appear; empty here.
  virtual void ResetComponent() {}
  // After `delay` seconds: AddGem(gem), then the registry's ProcessNext. A routine of the popup:
  // hiding the popup first cancels it.
  void DelayAddGem(float delay, int64_t gem);

 protected:
  void Awake() override;

  fc::Ref<fc::Animator> _animator;  // may be none

 private:
  fc::Routine DelayAddGemRoutine(float delay, int64_t gem);
};

}  // namespace game
