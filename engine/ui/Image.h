// A sprite (by name) drawn in its rect: whole, nine-sliced, or partly filled (bars, timers).
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace fc {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  // Name of the sprite in the resources; empty draws a plain rectangle of `color`.
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where filling starts: for Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
  // Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Keep the sprite's aspect inside the rect (letterboxed) instead of stretching it.
  bool preserveAspect = false;

  // The filled part, 0 to 1 (used with Type::Filled); values outside are clamped.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

}  // namespace fc
