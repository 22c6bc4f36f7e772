#include "engine/ui/Image.h"

#include <cmath>

namespace fc {

void Image::SetFillAmount(float amount) {
  // NaN would reach the renderer as an undefined fill: keep the last good value.
  if (std::isnan(amount)) return;
  fillAmount_ = Clamp01(amount);
}

}  // namespace fc
