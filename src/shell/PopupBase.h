// The common part of every popup: the show animation, the close button (which may first ask
// for an interstitial), the "closed" event list and the "hidden" hook. Popups live hidden under
// the popup registry and are shown and hidden by activating their object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace fc {
class Button;
class GameObject;
class Transform;
}  // namespace fc

namespace game {

class PopupBase : public BaseController {
 public:
  fc::Ref<fc::Button> BtnClose;                      // may be absent
  fc::Ref<fc::GameObject> MainObj;                   // the visible panel that is animated
  std::vector<std::function<void()>> CloseCallback;  // run when the close button is pressed
  std::function<void()> HideCallback;  // run whenever the popup is hidden through Hide
  bool showInterWhenClose = true;

  // Activates the popup, puts it on top of its sibling popups (below the shown ones that stay
  // on top, see StaysOnTop) and punches its panel (again, when it is already shown).
  virtual void Show();
  // Deactivates the popup, then runs HideCallback.
  virtual void Hide();

  bool IsShown() const;
  // Popups that are drawn above every other popup while shown, whatever was shown after them
  // (the alert and the loading indicator); among themselves the last shown is on top.
  virtual bool StaysOnTop() const { return false; }
  // The popup's class name without namespaces ("PopupBoss"): the interstitial position of its
  // close button is "Close" followed by it.
  std::string ClassName() const;

 protected:
  void Awake() override;
  // Wires the close button; every subclass's Start calls it first.
  void Start() override;

  fc::Transform* _transform = nullptr;

 private:
  void OnCloseClicked();
  // Popups stack by the order they were shown: this one goes last among its siblings, then the
  // shown siblings that stay on top go back above it, in their order.
  void BringToFront();
};

}  // namespace game
