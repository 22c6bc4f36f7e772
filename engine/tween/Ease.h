// Easing curves: how a tween's progress (0..1 of its time) maps to progress of its value.
#pragma once

namespace fc {

// clang-format off
enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  Flash, InFlash, OutFlash, InOutFlash,
};
// clang-format on

// A tween that is given no ease moves with this one: it starts briskly and settles into the end,
// which reads as natural for the interface and scene motions most tweens are.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for time progress `t`. Every curve gives exactly 0 at t <= 0 and exactly 1
// at t >= 1 (Back and Elastic overshoot in between), so a tween always starts and ends on its
// end values.
//
// The flash curves blink: the value swings between start and end along a cosine wave of
// kFlashHalfWaves half-waves, reaching the end, falling back to the start, and reaching the end
// again for good. Flash runs the wave at an even pace, InFlash on a quadratic time (the blinks
// quicken), OutFlash on an out-quadratic time (they slow down), InOutFlash on an in-out-quadratic
// time.
double EaseValue(Ease ease, double t);
inline constexpr int kFlashHalfWaves = 3;

const char* EaseName(Ease ease);  // "OutQuad"

}  // namespace fc
