// Clips the element's children to its rect: they are drawn, and hit by taps, only inside it.
// The clip is the element's unrotated world rect (a mask on a rotated element clips to the
// rect before the turn); masks inside masks clip to the overlap of their rects. The element's
// own graphics are not clipped.
#pragma once

#include "engine/core/Component.h"

namespace fc {

class RectMask : public Component {};

}  // namespace fc
