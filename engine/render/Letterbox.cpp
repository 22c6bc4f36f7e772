/*
 * Fits the game picture into a window and maps window points into that picture.
 */
#include "engine/render/Letterbox.h"

namespace fc {

bool Viewport::Contains(Vec2 p) const {
  return p.x >= float(x) && p.x < float(x + width) && p.y >= float(y) && p.y < float(y + height);
}

Viewport Letterbox(int w, int h, float aspect) {
  if (w <= 0 || h <= 0) return {};
  if (!(aspect > 0.f) || !std::isfinite(aspect)) aspect = kPortraitAspect;
  Viewport v;
  if (float(w) > float(h) * aspect) {
    // Too wide: full height, bars left and right.
    v.height = h;
    // A 1920x1080 window at aspect 0.5625 gives 607.5, rounded to 608, and x = 656. The clamp
    // keeps at least one pixel in extreme windows.
    v.width = std::clamp(static_cast<int>(std::lround(float(h) * aspect)), 1, w);
    v.x = (w - v.width) / 2;
  } else {
    v.width = w;
    v.height = std::clamp(static_cast<int>(std::lround(float(w) / aspect)), 1, h);
    v.y = (h - v.height) / 2;
  }
  return v;
}

Viewport FitPortrait(int w, int h, float tallest, float widest) {
  if (w <= 0 || h <= 0) return {};
  return Letterbox(w, h, std::clamp(float(w) / float(h), tallest, widest));
}

Vec2 WindowToGame(Vec2 p, int windowHeight, const Viewport& v) {
  // With a window height of 1000 and v.y = 100, p.y = 300 flips to 700 and then becomes 600.
  return {p.x - float(v.x), (float(windowHeight) - p.y) - float(v.y)};
}

Vec2 ClampToGame(Vec2 p, const Viewport& v) {
  // The limit is width - 1 because Contains leaves out the far edge.
  float maxX = std::max(0.f, float(v.width) - 1.f), maxY = std::max(0.f, float(v.height) - 1.f);
  return {Clamp(p.x, 0.f, maxX), Clamp(p.y, 0.f, maxY)};
}

}  // namespace fc
