/*
 * Scrolls a row of pages through one number, position_, which Apply turns into a leftward shift of
 * the content. A drag writes position_ directly; on release OnEndDrag picks a page and hands it to
 * GoToPage, which either jumps or sets up a snap that LateUpdate then eases. Beginning a drag
 * cancels a running snap. currentPage_ changes when the page is chosen, so onPageChanged can fire
 * before the view has arrived.
 */
#include "engine/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace fc {

namespace {
// Inactive children and those queued for destruction are left out, so page numbers count only the
// remaining ones and can differ from child indices.
std::vector<RectTransform*> Pages(RectTransform* content) {
  std::vector<RectTransform*> out;
  if (!content) return out;
  GameObject* g = content->gameObject();
  for (size_t i = 0; i < g->childCount(); ++i) {
    GameObject* ch = g->GetChild(i);
    if (!ch->activeSelf() || ch->destroyQueued()) continue;
    if (RectTransform* rt = RectTransform::Of(ch)) out.push_back(rt);
  }
  return out;
}

// Fast at first, slow at the end: halfway through the time, 0.875 of the way is covered. The clamp
// keeps a late frame from overshooting.
float EaseOutCubic(float t) {
  float u = 1.f - Clamp01(t);
  return 1.f - u * u * u;
}
}  // namespace

void ScrollSnap::Awake() { EnsureRectTransform(gameObject()); }

void ScrollSnap::Start() {
  if (!content) {
    GameObject* g = gameObject();
    for (size_t i = 0; i < g->childCount() && !content; ++i)
      content = RectTransform::Of(g->GetChild(i));
  }
  // A page chosen by code before this ran wins over startingPage.
  if (!pageChosen_) {
    int n = pageCount();
    // std::clamp needs its upper bound not below the lower one, hence the separate case for no
    // pages. The field is set directly, so the starting page raises no event.
    currentPage_ = n > 0 ? std::clamp(startingPage, 0, n - 1) : 0;
    position_ = static_cast<float>(currentPage_) * pageWidth();
  }
  Apply();
}

int ScrollSnap::pageCount() const { return static_cast<int>(Pages(content.Get()).size()); }

float ScrollSnap::pageWidth() const {
  RectTransform* view = RectTransform::Of(gameObject());
  return view ? view->rect().width : 0.f;
}

void ScrollSnap::SetPage(int page) {
  if (page == currentPage_) return;
  currentPage_ = page;
  onPageChanged.Invoke(page);
}

void ScrollSnap::GoToPage(int page, bool animate) {
  int n = pageCount();
  if (page < 0 || page >= n) {
    Log::Warningf("ScrollSnap \"{}\": no page {} (it has {})", name(), page, n);
    return;
  }
  float target = static_cast<float>(page) * pageWidth();
  pageChosen_ = true;
  // Ends a drag in progress: further moves of that finger are ignored until a new drag begins.
  dragging_ = false;
  if (animate && snapDuration > 0 && target != position_) {
    snapping_ = true;
    snapFrom_ = position_;
    snapTo_ = target;
    snapTime_ = 0;
  } else {
    snapping_ = false;
    position_ = target;
    Apply();
  }
  // Comes last, so a listener sees the new scroll state and may itself call GoToPage.
  SetPage(page);
}

void ScrollSnap::LateUpdate() {
  if (snapping_) {
    snapTime_ += Time::unscaledDeltaTime();
    float t = snapTime_ / snapDuration;
    position_ = LerpUnclamped(snapFrom_, snapTo_, EaseOutCubic(t));
    if (t >= 1) {
      position_ = snapTo_;
      snapping_ = false;
    }
  }
  Apply();
}

void ScrollSnap::Apply() {
  RectTransform* c = content.Get();
  if (!c) return;
  float w = pageWidth();
  if (layoutPages) {
    RectTransform* view = RectTransform::Of(gameObject());
    float h = view ? view->rect().height : 0.f;
    std::vector<RectTransform*> pages = Pages(c);
    // The content spans all pages from the view's left edge; page i sits i widths along it.
    c->anchorMin = Vec2(0.f, 0.f);
    c->anchorMax = Vec2(0.f, 1.f);
    c->pivot = Vec2(0.f, 0.5f);
    c->sizeDelta = Vec2(w * static_cast<float>(pages.size()), 0.f);
    for (size_t i = 0; i < pages.size(); ++i) {
      RectTransform* p = pages[i];
      p->anchorMin = p->anchorMax = Vec2(0.f, 0.5f);
      p->pivot = Vec2(0.5f);
      p->sizeDelta = Vec2(w, h);
      // With 300 wide pages, page 2 is centred at 750; at its rest position of 600 that is 150
      // from the view's left edge, the middle of the view.
      p->anchoredPosition = Vec2(w * (static_cast<float>(i) + 0.5f), 0.f);
    }
  }
  c->anchoredPosition.x = -position_;
}

// Divides by the canvas scale and the view's own world scale: 100 screen pixels at scales 2 and 1
// are 50 units of content.
float ScrollSnap::ScreenToCanvasX(float dx) const {
  RectTransform* view = RectTransform::Of(gameObject());
  Canvas* canvas = view ? view->canvas() : nullptr;
  float scale = canvas ? canvas->scaleFactor() : 1.f;
  Vec2 ws = view ? view->worldScale() : Vec2(1.f);
  float s = scale * ws.x;
  return s != 0 ? dx / s : dx;
}

void ScrollSnap::OnBeginDrag(PointerEventData& e) {
  if (dragging_) return;  // one finger drives the view
  dragging_ = true;
  dragFinger_ = e.fingerId;
  snapping_ = false;
  dragStartPosition_ = position_;
  dragStartPage_ = currentPage_;
}

void ScrollSnap::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.fingerId != dragFinger_) return;
  float maxPos = std::max(0, pageCount() - 1) * pageWidth();
  // Measured from the press point instead of adding up deltas, so after a pull past either end the
  // content follows again only once the finger has come back as far.
  position_ =
      Clamp(dragStartPosition_ - ScreenToCanvasX(e.position.x - e.pressPosition.x), 0.f, maxPos);
  Apply();
}

void ScrollSnap::OnEndDrag(PointerEventData& e) {
  if (!dragging_ || e.fingerId != dragFinger_) return;
  dragging_ = false;
  int n = pageCount();
  float w = pageWidth();
  if (n == 0 || !(w > 0)) return;
  float moved = ScreenToCanvasX(e.position.x - e.pressPosition.x);  // > 0: finger went right
  int page = std::clamp(static_cast<int>(std::lround(position_ / w)), 0, n - 1);
  // With 300 wide pages and a threshold of 0.15, dragging left by 60 from page 1 gives position
  // 360, which still rounds to page 1; 60 exceeds 45, so page 2 is chosen.
  if (page == dragStartPage_ && std::fabs(moved) > swipeThreshold * w)
    page = std::clamp(dragStartPage_ + (moved < 0 ? 1 : -1), 0, n - 1);
  GoToPage(page);
}

}  // namespace fc
