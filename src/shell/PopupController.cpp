/*
 * Registers itself on the main controller in Awake and steps through the queue of full-screen
 * popups. One ProcessNext call shows at most one popup, so the chain advances only when it is
 * called again; a call that finds no live popup left runs FinalAction.
 */
#include "src/shell/PopupController.h"

#include "engine/core/GameObject.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupFullScreen.h"

namespace game {

void PopupController::Awake() {
  if (auto* main = MainController()) main->Popup = this;
}

void PopupController::Start() {
  // A child of the persistent main controller survives with it; only a registry at the root of
  // its scene needs marking.
  if (!gameObject()->parent()) fc::GameObject::DontDestroyOnLoad(gameObject());
}

void PopupController::ProcessNext() {
  while (!PopupQueue.empty()) {
    fc::Ref<PopupFullScreen> next = PopupQueue.front();
    // Popped before Show, so a ProcessNext call made during Show would take the following entry,
    // not this one again.
    PopupQueue.pop_front();
    if (next) {
      next->Show();
      return;
    }
  }
  InvokeAction(FinalAction);
}

std::vector<PopupBase*> PopupController::AllPopups() const {
  // The true includes inactive objects, which is what hidden popups are.
  return gameObject()->GetComponentsInChildren<PopupBase>(true);
}

void PopupController::HideAll() {
  for (PopupBase* popup : AllPopups())
    if (popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(false);
}

std::vector<std::string> PopupController::ShownPopupNames() const {
  std::vector<std::string> names;
  for (PopupBase* popup : AllPopups())
    if (popup->gameObject()->activeInHierarchy()) names.push_back(popup->gameObject()->name());
  return names;
}

}  // namespace game
