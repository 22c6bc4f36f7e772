/*
 * Keeps the previous and next buttons in step with the paged view. Clicks only ask scrollSnap to
 * move; visibility changes in OnPageChanged, which the view's page event triggers and Start calls
 * once for the opening page.
 */
#include "src/shell/PopupHint.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollSnap.h"

namespace game {

void PopupHint::Start() {
  PopupBase::Start();
  if (!scrollSnap) return;
  fc::Ref<PopupHint> self(this);
  scrollSnap->onPageChanged.AddListener([self](int page) {
    if (self) self->OnPageChanged(page);
  });
  if (btnPrevious)
    btnPrevious->onClick.AddListener([self] {
      if (self && self->scrollSnap) self->scrollSnap->PreviousPage();
    });
  if (btnNext)
    btnNext->onClick.AddListener([self] {
      if (self && self->scrollSnap) self->scrollSnap->NextPage();
    });
  // The buttons start right for the page the view opens on, not only after the first change.
  OnPageChanged(scrollSnap->currentPage());
}

void PopupHint::OnPageChanged(int index) {
  auto show = [](const fc::Ref<fc::Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
  };
  if (index == 0) {
    show(btnPrevious, false);
    show(btnNext, true);
    return;
  }
  const int pages = scrollSnap ? scrollSnap->pageCount() : 0;
  // With 3 pages, index 2 gives 2 + 1 == 3 and hides next, while index 1 leaves both buttons
  // shown.
  show(btnNext, index + 1 != pages);
  show(btnPrevious, true);
}

}  // namespace game
