// The tweening library in one include: value, transform and sequence tweens, delayed calls,
// easing, and the manager's kill-by-target functions.
#pragma once

#include "engine/tween/DelayedCall.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
