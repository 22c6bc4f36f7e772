// The appear animation of full-screen popups: an animator controller with the state
// "PopupAppear", and the motion it drives on the popup's panel (it rises into place and fades
// in).
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "src/util/BaseController.h"

namespace fc {
class AnimatorController;
class CanvasGroup;
class RectTransform;
}  // namespace fc

namespace game {

// "Idle" (default) and "PopupAppear" (kAppearSeconds, back to "Idle" at its end).
std::shared_ptr<const fc::AnimatorController> PopupAppearController();

// On the panel, beside its Animator and CanvasGroup: plays the rise and fade each time the
// animator enters "PopupAppear".
class PopupAppearMotion : public BaseController {
 public:
  static constexpr float kAppearSeconds = 0.35f;
  static constexpr float kRise = 140.f;  // canvas pixels

  void Play();

 protected:
  void Awake() override;

 private:
  fc::Ref<fc::RectTransform> _rect;
  fc::Ref<fc::CanvasGroup> _group;
  fc::Vec2 _rest{0.f};
};

}  // namespace game
