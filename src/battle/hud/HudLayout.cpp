/*
 * Computes the area between the top block and the buy / fight row, first in canvas pixels, then as
 * viewport fractions. Screen insets are divided by the fit scale before FreeArea uses them.
 */
#include "src/battle/hud/HudLayout.h"

#include <algorithm>

#include "engine/core/Screen.h"

namespace game {

fc::Rect HudLayout::FreeArea(const fc::Rect& r, float topInset, float bottomInset) {
  const float bottom = r.y + bottomInset + RowCentre() + kRowHeight * 0.5f + kFreeMargin;
  const float top = r.yMax() - topInset - kTopBlock;
  // Insets that leave no room give a height of zero, not a negative one.
  return fc::Rect::MinMax({r.x, bottom}, {r.xMax(), std::max(bottom, top)});
}

fc::Rect HudLayout::FreeViewport(float w, float h, float topInset, float bottomInset) {
  if (!(w > 0.f && h > 0.f)) return {0.f, 0.f, 1.f, 1.f};
  // The reference canvas fitted to the screen (the canvas' Fit mode): the scale, and the visible
  // canvas rect centred on it.
  const fc::Vec2 ref{1080.f, 1920.f};
  // On 1080 x 2400 the scale is 1 and the canvas starts at y = -240; without insets the free part
  // starts at 390 / 2400 = 0.1625.
  const float scale = std::min(w / ref.x, h / ref.y);
  const fc::Vec2 size{w / scale, h / scale};
  const fc::Rect canvas{(ref.x - size.x) * 0.5f, (ref.y - size.y) * 0.5f, size.x, size.y};
  const fc::Rect free = FreeArea(canvas, topInset / scale, bottomInset / scale);
  return {(free.x - canvas.x) / size.x, (free.y - canvas.y) / size.y, free.width / size.x,
          free.height / size.y};
}

fc::Rect HudLayout::FreeViewport() {
  return FreeViewport(static_cast<float>(fc::Screen::width()),
                      static_cast<float>(fc::Screen::height()), fc::Screen::safeInsetTop(),
                      fc::Screen::safeInsetBottom());
}

}  // namespace game
