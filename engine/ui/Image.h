// A sprite (by name) drawn in its rect: whole, nine-sliced, or partly filled (bars, timers,
// dials).
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace fc {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  // Arc: a ring sector centred on the rect's centre, its outer radius half the rect's shorter
  // side, its inner radius arcInner of that; it starts at arcStart and sweeps
  // arcSweep × fillAmount degrees (counter-clockwise when positive). Only the sector is drawn
  // and hit by taps; the rest of the rect is see-through.
  enum class FillMethod { Horizontal, Vertical, Radial360, Arc };

  // Name of the sprite in the resources; empty draws a plain rectangle of `color`.
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where filling starts: for Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
  // Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Arc fill: angles in degrees from the rect's right (+x), counter-clockwise; the inner radius
  // as a fraction of the outer one (0 draws a pie slice).
  float arcStart = 0.f;
  float arcSweep = 360.f;
  float arcInner = 0.f;
  // Keep the sprite's aspect inside the rect (letterboxed) instead of stretching it.
  bool preserveAspect = false;

  // The filled part, 0 to 1 (used with Type::Filled); values outside are clamped.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Arc fills take taps only on their sector; every other image on its whole rect.
  bool Raycast(Vec2 canvasPoint) const override;
  // Whether a canvas point of the unrotated world rect `r` lies on the arc sector.
  bool OnArc(const Rect& r, Vec2 canvasPoint) const;

 private:
  float fillAmount_ = 1;
};

}  // namespace fc
