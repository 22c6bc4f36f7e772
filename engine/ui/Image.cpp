#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace fc {

void Image::SetFillAmount(float amount) {
  // NaN would reach the renderer as an undefined fill: keep the last good value.
  if (std::isnan(amount)) return;
  fillAmount_ = Clamp01(amount);
}

bool Image::Raycast(Vec2 canvasPoint) const {
  if (type != Type::Filled || fillMethod != FillMethod::Arc) return true;
  RectTransform* rt = rectTransform();
  return rt && OnArc(rt->WorldRect(), canvasPoint);
}

bool Image::OnArc(const Rect& r, Vec2 p) const {
  const float outer = std::min(r.width, r.height) * 0.5f;
  const Vec2 d = p - r.center();
  const float dist = glm::length(d);
  if (dist > outer || dist < outer * Clamp01(arcInner)) return false;
  const float sweep = arcSweep * fillAmount_;
  if (std::abs(sweep) >= 360.f) return true;
  // The point's angle measured from the start in the sweep's direction, in [0, 360).
  float a = glm::degrees(std::atan2(d.y, d.x)) - arcStart;
  if (sweep < 0.f) a = -a;
  a = std::fmod(a, 360.f);
  if (a < 0.f) a += 360.f;
  return a <= std::abs(sweep);
}

}  // namespace fc
