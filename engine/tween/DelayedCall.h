// A call made once after a delay of game time (or of real time, unaffected by the time scale),
// unless the returned tween is killed first.
#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace fc {

// `fn` runs as the tween's completion; give the tween a target to tie the call to an object.
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

}  // namespace fc
