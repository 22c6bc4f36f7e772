/*
 * Keeps a value within a range and shows it by moving the anchors of a fill and a handle. Setters
 * and pointer input meet in Set, which sanitizes, stores, redraws and then notifies. Pointer
 * positions become a fraction of the track first and go through SetNormalizedValue. Visuals are
 * also refreshed every frame, which restores the anchors if something else moved them.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace fc {

float Slider::Sanitize(float v) const {
  // The range may be set in either order (min above max while a builder fills it in).
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  // NaN compares unequal to everything, so it would get past the equality test below.
  if (std::isnan(v)) {
    Log::Warning("Slider \"" + name() + "\": refused a NaN value");
    return;
  }
  float next = Sanitize(v);
  // Compared after sanitizing, so dragging on beyond the end of the track does not notify again.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  Set(value_, true);
  // Set returns early when the value still fits, yet its fraction has moved: 5 is 0.5 of 0 to 10
  // but 0.25 of 0 to 20.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) {
    Log::Warning("Slider \"" + name() + "\": refused a NaN value");
    return;
  }
  SetValue(LerpUnclamped(min_, max_, Clamp01(t)));
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect.Get()) {
    Image* img = fill->gameObject()->GetComponent<Image>();
    // Both axes are reset before one is narrowed, so no anchor from an earlier direction remains.
    // A Filled image keeps the full rect and is cut by its fill amount instead.
    fill->anchorMin = Vec2(0.f);
    fill->anchorMax = Vec2(1.f);
    if (img && img->type == Image::Type::Filled) {
      img->SetFillAmount(n);
    } else if (reversed()) {
      // Reversed, the fill grows from the far end: 0.25 covers 0.75 to 1.
      fill->anchorMin[a] = 1.f - n;
    } else {
      fill->anchorMax[a] = n;
    }
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin = Vec2(0.f);
    handle->anchorMax = Vec2(1.f);
    float at = reversed() ? 1.f - n : n;
    handle->anchorMin[a] = at;
    handle->anchorMax[a] = at;
  }
}

void Slider::Start() {
  Selectable::Start();
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();
}

// Prefers the area the handle moves in, then the fill's, then the slider's own rect; a parent
// without a RectTransform falls through to the next choice.
Rect Slider::TrackRect() const {
  auto parentRect = [](RectTransform* rt) -> RectTransform* {
    GameObject* p = rt ? rt->gameObject()->parent() : nullptr;
    return p ? RectTransform::Of(p) : nullptr;
  };
  if (RectTransform* t = parentRect(handleRect.Get())) return t->WorldRect();
  if (RectTransform* t = parentRect(fillRect.Get())) return t->WorldRect();
  if (RectTransform* own = RectTransform::Of(gameObject())) return own->WorldRect();
  return {};
}

void Slider::SetFromPointer(Vec2 screenPoint) {
  RectTransform* own = RectTransform::Of(gameObject());
  Canvas* canvas = own ? own->canvas() : nullptr;
  if (!canvas) return;
  Rect track = TrackRect();
  int a = axis();
  float length = track.size()[a];
  if (!(length > 0)) return;
  // On a track from 100 to 300, a point at 150 gives 0.25, or 0.75 when reversed; points outside
  // are held at the ends.
  float t = Clamp01((canvas->ScreenToCanvas(screenPoint)[a] - track.min()[a]) / length);
  SetNormalizedValue(reversed() ? 1.f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace fc
