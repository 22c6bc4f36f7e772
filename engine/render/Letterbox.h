// Where the portrait game picture sits in a window of any size: the largest rectangle of the
// game's aspect centred in the window, with bars on the two other sides. And the mapping of
// window points (origin top-left, y down) to game screen points (origin bottom-left, y up).
#pragma once

#include "engine/math/Math.h"

namespace fc {

struct Viewport {
  int x = 0;  // from the window's left edge, in pixels
  int y = 0;  // from the window's BOTTOM edge, in pixels (as GL counts)
  int width = 0;
  int height = 0;
  bool operator==(const Viewport&) const = default;
  bool Contains(Vec2 bottomLeftPoint) const;
};

// `aspect` is width over height (1080 / 1920 for the portrait canvas). A window with no area
// gives an empty viewport; a bad aspect falls back to the portrait one.
Viewport Letterbox(int windowWidth, int windowHeight, float aspect);

inline constexpr float kPortraitAspect = 1080.f / 1920.f;
// The portrait shapes the game fills a window with as they are, from tall phones (9:21) to
// tablets (3:4); a window outside gets bars down to the nearest of the two.
inline constexpr float kTallestAspect = 9.f / 21.f;
inline constexpr float kWidestAspect = 3.f / 4.f;

// The window's own aspect when it lies between `tallest` and `widest`, else the nearest bound.
Viewport FitPortrait(int windowWidth, int windowHeight, float tallest = kTallestAspect,
                     float widest = kWidestAspect);

// A window pixel position (top-left origin, y down) to the game screen (viewport pixels, origin
// at its bottom-left, y up). Points over the bars land outside 0..width / 0..height.
Vec2 WindowToGame(Vec2 windowPoint, int windowHeight, const Viewport& viewport);
// Keeps a point inside the game screen (for a finger dragged over the bars).
Vec2 ClampToGame(Vec2 gamePoint, const Viewport& viewport);

}  // namespace fc
