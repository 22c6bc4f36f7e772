/*
 * Turns a tween's linear progress into an eased fraction. EaseValue settles the two ends first,
 * then picks a formula computed here in double, a library curve through Run, or an oscillation
 * through Wave. Nothing is stored between calls, so the result depends on the arguments alone.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <cmath>

namespace fc {

namespace {

// The library's curves take the progress as float; the arithmetic on the value runs in double.
template <class Curve>
double Run(const Curve& curve, double t) {
  // From 0 to 1, the library's result is the eased fraction itself. The `template` keyword is
  // required because `run` belongs to a dependent type; without it `<` would parse as less-than.
  return curve.template run<double>(static_cast<float>(t), 0.0, 1.0);
}

// Swings between 0 and 1: t = 1 / kFlashHalfWaves gives (1 - cos(pi)) / 2 = 1, and twice that t
// gives 0 again.
double Wave(double t) { return (1.0 - std::cos(M_PI * kFlashHalfWaves * t)) * 0.5; }

}  // namespace

double EaseValue(Ease ease, double t) {
  // The negated test is what catches NaN: comparisons with NaN are false, so `t <= 0.0` would let
  // it through.
  if (!(t > 0.0)) return 0.0;  // also NaN
  // With the test above, this makes both ends exact for every curve, whatever rounding its formula
  // has there.
  if (t >= 1.0) return 1.0;
  using E = tweeny::easing;
  // Linear and the quadratic family (the default) are computed here in double: the library takes
  // the progress as a float, whose 24 bits would move a large 64-bit counter in visible steps.
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0 - t);
    // The halves meet at 0.5 and mirror each other: t = 0.25 gives 0.125, t = 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
    case Ease::InCubic: return Run(E::cubicIn, t);
    case Ease::OutCubic: return Run(E::cubicOut, t);
    case Ease::InOutCubic: return Run(E::cubicInOut, t);
    case Ease::InSine: return Run(E::sinusoidalIn, t);
    case Ease::OutSine: return Run(E::sinusoidalOut, t);
    case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
    // Back and elastic curves leave the 0..1 range on their way, so a caller must not rely on the
    // result staying inside it.
    case Ease::InBack: return Run(E::backIn, t);
    case Ease::OutBack: return Run(E::backOut, t);
    case Ease::InOutBack: return Run(E::backInOut, t);
    case Ease::InBounce: return Run(E::bounceIn, t);
    case Ease::OutBounce: return Run(E::bounceOut, t);
    case Ease::InOutBounce: return Run(E::bounceInOut, t);
    case Ease::InElastic: return Run(E::elasticIn, t);
    case Ease::OutElastic: return Run(E::elasticOut, t);
    case Ease::InOutElastic: return Run(E::elasticInOut, t);
    case Ease::InExpo: return Run(E::exponentialIn, t);
    case Ease::OutExpo: return Run(E::exponentialOut, t);
    case Ease::InOutExpo: return Run(E::exponentialInOut, t);
    case Ease::InCirc: return Run(E::circularIn, t);
    case Ease::OutCirc: return Run(E::circularOut, t);
    case Ease::InOutCirc: return Run(E::circularInOut, t);
    case Ease::Flash: return Wave(t);
    // Easing the progress changes the pace of the swings, not their height: at t = 0.5 a quarter
    // of them have passed here, three quarters with OutFlash.
    case Ease::InFlash: return Wave(t * t);
    case Ease::OutFlash: return Wave(t * (2.0 - t));
    case Ease::InOutFlash: return Wave(t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t));
  }
  // Reached only by a value outside the cases above, which then behaves as Linear.
  return t;
}

// The names are string literals, so the caller never frees them. A new easing needs a case here as
// well as in EaseValue, or it is reported as "?".
const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
    case Ease::InExpo: return "InExpo";
    case Ease::OutExpo: return "OutExpo";
    case Ease::InOutExpo: return "InOutExpo";
    case Ease::InCirc: return "InCirc";
    case Ease::OutCirc: return "OutCirc";
    case Ease::InOutCirc: return "InOutCirc";
    case Ease::Flash: return "Flash";
    case Ease::InFlash: return "InFlash";
    case Ease::OutFlash: return "OutFlash";
    case Ease::InOutFlash: return "InOutFlash";
  }
  return "?";
}

}  // namespace fc
