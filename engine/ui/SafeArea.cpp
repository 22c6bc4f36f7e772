/*
 * Stretches an element over its parent, then pulls its top and bottom edges in by the screen's
 * safe insets.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace fc {

namespace {
float ToCanvas(const Canvas* canvas, float screenPixels) {
  // Without a canvas, or before it has a positive scale, the inset is zero.
  const float scale = canvas ? canvas->scaleFactor() : 0.f;
  return scale > 0.f ? screenPixels / scale : 0.f;
}
}  // namespace

float SafeArea::TopInset(const Canvas* canvas) { return ToCanvas(canvas, Screen::safeInsetTop()); }

float SafeArea::BottomInset(const Canvas* canvas) {
  return ToCanvas(canvas, Screen::safeInsetBottom());
}

void SafeArea::Apply() {
  RectTransform* rt = EnsureRectTransform(gameObject());
  Canvas* canvas = rt->canvas();
  rt->anchorMin = {0.f, 0.f};
  rt->anchorMax = {1.f, 1.f};
  rt->SetOffsetMin({0.f, BottomInset(canvas)});
  // Negative because the top edge moves down: 90 screen pixels at scale 3 give -30.
  rt->SetOffsetMax({0.f, -TopInset(canvas)});
}

}  // namespace fc
