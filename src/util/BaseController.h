// The common base of the game's controllers and popups: access to the persistent main controller
// (through the run's GameContext),
// a destroyed flag, and null-safe calls of callbacks.
#pragma once

#include <concepts>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "src/util/GameContext.h"

namespace game {

class MainController;

class BaseController : public fc::Component {
 public:
  // The persistent main controller of this run's context; null while there is none.
  static game::MainController* MainController() { return Context().MainController.Get(); }

  // True once this controller's OnDestroy has run. Subclasses that override OnDestroy call
  // BaseController::OnDestroy() so the flag keeps its meaning.
  bool IsDestroyed() const { return _isDestroyed; }

  static void InvokeAction(const std::function<void()>& action) {
    if (action) action();
  }
  static void InvokeAction(const std::vector<std::function<void()>>& actions) {
    // By index and re-reading the size: an entry may add another, which then runs too.
    for (size_t i = 0; i < actions.size(); ++i) {
      auto action = actions[i];
      if (action) action();
    }
  }
  template <class A, class V>
  static void InvokeAction(const std::function<void(A)>& action, V&& argument) {
    if (action) action(std::forward<V>(argument));
  }
  template <class A, class V>
  static void InvokeAction(const std::vector<std::function<void(A)>>& actions, const V& argument) {
    for (size_t i = 0; i < actions.size(); ++i) {
      auto action = actions[i];
      if (action) action(argument);
    }
  }
  // An interface event (anything with Invoke(), such as a button's click event).
  template <class E>
  requires requires(E& e) { e.Invoke(); }
  static void InvokeAction(E* event) {
    if (event) event->Invoke();
  }

 protected:
  void OnDestroy() override { _isDestroyed = true; }

 private:
  bool _isDestroyed = false;
};

}  // namespace game
