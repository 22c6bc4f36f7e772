/*
 * Stops the earlier countdown on each Show, so it cannot hide the popup early.
 */
#include "src/shell/PopupLoading.h"

namespace game {

void PopupLoading::Show() {
  PopupBase::Show();
  StopRoutine(_autoHide);
  _autoHide = StartRoutine(AutoHide());
}

fc::Routine PopupLoading::AutoHide() {
  co_await fc::Seconds(kAutoHideSeconds);
  Hide();
}

}  // namespace game
