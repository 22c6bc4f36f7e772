// Hint pages: a paged view with previous and next buttons, each shown only where it leads
// somewhere.
#pragma once

#include "engine/core/Object.h"
#include "src/shell/PopupFullScreen.h"

namespace fc {
class Button;
class ScrollSnap;
}  // namespace fc

namespace game {

class PopupHint : public PopupFullScreen {
 public:
  fc::Ref<fc::ScrollSnap> scrollSnap;
  fc::Ref<fc::Button> btnPrevious;
  fc::Ref<fc::Button> btnNext;

  // Page 0: only next; the last page: only previous; any other: both.
  void OnPageChanged(int index);

 protected:
  void Start() override;
};

}  // namespace game
