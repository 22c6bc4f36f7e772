/*
 * Adds the appear animation to the base show and pays gems after a delay. The payment routine then
 * asks the registry for its next step, which chains queued popups one after another.
 */
#include "src/shell/PopupFullScreen.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"

namespace game {

void PopupFullScreen::Awake() {
  PopupBase::Awake();
  _animator = gameObject()->GetComponentInChildren<fc::Animator>(true);
}

void PopupFullScreen::Show() {
  PopupBase::Show();
  ResetComponent();
  if (_animator) _animator->Play(kAppearState);
}

void PopupFullScreen::DelayAddGem(float delay, int64_t gem) {
  StartRoutine(DelayAddGemRoutine(delay, gem));
}

fc::Routine PopupFullScreen::DelayAddGemRoutine(float delay, int64_t gem) {
  co_await fc::Seconds(delay);
  auto* main = MainController();
  // Without a main controller the gems are not added and the queue does not advance.
  if (!main) co_return;
  main->AddGem(gem);
  if (main->Popup) main->Popup->ProcessNext();
}

}  // namespace game
