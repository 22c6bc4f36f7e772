// The loading indicator shown while the internet is probed. It hides itself 10 s (game time)
// after the latest Show, in case no answer ever hides it.
#pragma once

#include "engine/core/Routine.h"
#include "src/shell/PopupBase.h"

namespace game {

class PopupLoading : public PopupBase {
 public:
  static constexpr float kAutoHideSeconds = 10.f;

  // Shows and restarts the 10 s.
  void Show() override;
  bool StaysOnTop() const override { return true; }

 private:
  fc::Routine AutoHide();
  fc::RoutineHandle _autoHide;
};

}  // namespace game
