// The nine alignment positions shared by text and layout groups.
#pragma once

#include "engine/math/Math.h"

namespace fc {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Where the anchor sits inside a box, as fractions from its lower-left corner (y up): UpperLeft is
// (0, 1), MiddleCenter (0.5, 0.5), LowerRight (1, 0).
inline Vec2 AnchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  if (i < 0 || i > 8) i = 4;
  return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace fc
