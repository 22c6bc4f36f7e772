// An axis-aligned rectangle in interface pixels: position of its lower-left corner and its size.
#pragma once

#include <algorithm>

#include "engine/math/Math.h"

namespace fc {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect MinMax(Vec2 a, Vec2 b) {
    Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool empty() const { return !(width > 0 && height > 0); }

  // Half-open on the upper edges, so a point on the edge shared by two touching rects belongs to
  // exactly one of them.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace fc
