/*
 * Builds one shared animator controller and turns its appear state into tweens on the panel. The
 * controller carries only timing: Awake hooks the animator's state-enter callback, and entering
 * the appear state calls Play. The position read in Awake is where each later rise ends.
 */
#include "src/shell/PopupAppear.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "src/shell/PopupFullScreen.h"

namespace game {

std::shared_ptr<const fc::AnimatorController> PopupAppearController() {
  static std::shared_ptr<const fc::AnimatorController> controller = [] {
    auto c = std::make_shared<fc::AnimatorController>("PopupAppear");
    c->AddState("Idle", 1.f, true);
    c->AddState(PopupFullScreen::kAppearState, PopupAppearMotion::kAppearSeconds, false);
    c->AddTransition(PopupFullScreen::kAppearState, "Idle").ExitTime(1.f);
    return c;
  }();
  return controller;
}

void PopupAppearMotion::Awake() {
  _rect = gameObject()->GetComponent<fc::RectTransform>();
  _group = gameObject()->GetComponent<fc::CanvasGroup>();
  if (_rect) _rest = _rect->anchoredPosition;
  if (auto* animator = gameObject()->GetComponent<fc::Animator>()) {
    fc::Ref<PopupAppearMotion> self(this);
    animator->onStateEnter = [self](const fc::AnimatorStateInfo& state) {
      if (self && state.IsName(PopupFullScreen::kAppearState)) self->Play();
    };
  }
}

void PopupAppearMotion::Play() {
  if (_rect) {
    // A replay may interrupt a running rise, so the old tween is killed and the start is computed
    // from _rest; starting from the current position would let the panel drift.
    fc::KillTweensOf(_rect.Get());
    _rect->anchoredPosition = _rest - fc::Vec2(0.f, kRise);
    fc::AnchorMove(_rect.Get(), _rest, kAppearSeconds)->SetEase(fc::Ease::OutBack);
  }
  if (_group) {
    fc::KillTweensOf(_group.Get());
    _group->alpha = 0.f;
    // 0.7 of 0.35 s: the fade ends after about 0.245 s, before the rise does.
    fc::Fade(_group.Get(), 1.f, kAppearSeconds * 0.7f);
  }
}

}  // namespace game
