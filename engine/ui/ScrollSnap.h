// A paged horizontal view: its content's active children are pages one view wide, side by side;
// a swipe moves to the next or previous page and the view eases onto it.
//
// Swipe rule (no speeds, so it stays deterministic): on release the view goes to the page nearest
// to where it was dragged; if that is still the page the drag started on but the finger moved
// more than swipeThreshold of a page width, it goes one page in the swipe's direction. Paging
// runs on unscaled time, so it works while the game is paused.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace fc {

class ScrollSnap : public Component, public IPointerHandler {
 public:
  // Holds the pages; the first child with a RectTransform when left empty at Start.
  Ref<RectTransform> content;
  int startingPage = 0;
  float swipeThreshold = 0.15f;  // of a page width
  float snapDuration = 0.25f;    // seconds to ease onto a page
  // Sizes every page to the view and places page i at i view widths.
  bool layoutPages = true;
  UIEvent<int> onPageChanged;

  int pageCount() const;
  int currentPage() const { return currentPage_; }
  // Out-of-range pages are logged and ignored.
  void GoToPage(int page, bool animate = true);
  void NextPage() { GoToPage(currentPage_ + 1); }
  void PreviousPage() { GoToPage(currentPage_ - 1); }
  // How far the content is scrolled, in canvas pixels (page i rests at i × pageWidth()).
  float scrollPosition() const { return position_; }
  float pageWidth() const;
  bool snapping() const { return snapping_; }

  bool HandlesPress() const override { return false; }
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  void SetPage(int page);
  float ScreenToCanvasX(float dx) const;

  int currentPage_ = 0;
  bool pageChosen_ = false;
  float position_ = 0;
  bool dragging_ = false;
  int dragFinger_ = -1;
  float dragStartPosition_ = 0;
  int dragStartPage_ = 0;
  bool snapping_ = false;
  float snapFrom_ = 0, snapTo_ = 0, snapTime_ = 0;
};

}  // namespace fc
