/*
 * Holds the non-template half of value tweens: integer rounding, quaternion blending and the
 * TweenValue factories. A factory builds the tween, then either registers it through TrackTween or
 * makes it inert, so callers get a usable pointer either way.
 */
#include "engine/tween/ValueTween.h"

#include <cmath>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace fc {

int64_t TweenMath<int64_t>::Round(long double v) {
  // Overshooting eases can leave the range of int64; such values stop at its ends.
  constexpr long double lo = static_cast<long double>(std::numeric_limits<int64_t>::min());
  constexpr long double hi = static_cast<long double>(std::numeric_limits<int64_t>::max());
  // Negated so that NaN, which fails every comparison, ends here instead of reaching llroundl.
  if (!(v > lo)) return std::numeric_limits<int64_t>::min();
  // Where long double is no wider than double, hi rounds up to 2^63, so equality must be caught
  // too. Below it, halves round away from zero: 2.5 gives 3, -2.5 gives -3.
  if (v >= hi) return std::numeric_limits<int64_t>::max();
  return std::llroundl(v);
}

Quat TweenMath<Quat>::Lerp(Quat a, Quat b, double e) {
  return glm::normalize(glm::slerp(a, b, static_cast<float>(e)));
}

Quat TweenMath<Quat>::Offset(Quat v, Quat a, Quat b, int64_t k) {
  // Each whole loop turns once more by the turn from a to b.
  Quat step = glm::normalize(glm::inverse(a) * b);
  if (step.w < 0) step = -step;  // the short way round, as the blend takes it
  float angle = glm::angle(step);
  // With almost no turn there is no meaningful axis to repeat it about.
  if (angle < 1e-6f) return v;
  // For a quarter turn from a to b, k = 2 adds a half turn.
  Quat turn = glm::angleAxis(angle * static_cast<float>(k), glm::axis(step));
  return glm::normalize(v * turn);
}

double TweenDuration(float seconds) {
  return std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
}

void TrackTween(const TweenPtr& tween) {
  if (TweenManager* m = TweenManager::Current()) {
    m->Add(tween);
    return;
  }
  MakeInert(*tween, "no engine is running");
}

std::shared_ptr<ValueTween<float>> TweenValue(float from, float to, float duration,
                                              std::function<void(float)> onUpdate) {
  // Must be read before the move below, which leaves onUpdate unspecified.
  const bool ok = static_cast<bool>(onUpdate);
  auto t =
      std::make_shared<ValueTween<float>>(from, to, TweenDuration(duration), std::move(onUpdate));
  if (!ok)
    MakeInert(*t, "TweenValue needs an update function");
  else
    TrackTween(t);
  return t;
}

std::shared_ptr<ValueTween<int64_t>> TweenValue(int64_t from, int64_t to, float duration,
                                                std::function<void(int64_t)> onUpdate) {
  const bool ok = static_cast<bool>(onUpdate);
  auto t =
      std::make_shared<ValueTween<int64_t>>(from, to, TweenDuration(duration), std::move(onUpdate));
  if (!ok)
    MakeInert(*t, "TweenValue needs an update function");
  else
    TrackTween(t);
  return t;
}

// These match the extern template declarations in the header; a type listed only there would fail
// to link.
template class ValueTween<float>;
template class ValueTween<double>;
template class ValueTween<int64_t>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Vec4>;
template class ValueTween<Quat>;

}  // namespace fc
