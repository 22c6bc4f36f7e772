/*
 * Looks a time up in sorted keys by scanning for the first segment that reaches it; colours and
 * numbers share one template, which reads the value through a member pointer.
 */
#include "engine/render/Curves.h"

namespace fc {

namespace {
template <class K, class V>
V EvaluateKeys(const std::vector<K>& keys, float t, V empty, V K::*field) {
  if (keys.empty()) return empty;
  if (!(t > keys.front().t)) return keys.front().*field;  // also catches NaN
  if (t >= keys.back().t) return keys.back().*field;
  for (size_t i = 1; i < keys.size(); ++i) {
    const K& a = keys[i - 1];
    const K& b = keys[i];
    if (t > b.t) continue;
    float span = b.t - a.t;
    // Keys at 0.2 and 0.6 give 0.25 for t = 0.3. Nearly coincident keys take the later value
    // instead of dividing by almost zero.
    float f = span > 1e-9f ? (t - a.t) / span : 1.f;
    return a.*field + (b.*field - a.*field) * f;
  }
  return keys.back().*field;
}
}  // namespace

Vec4 ColorGradient::Evaluate(float t) const {
  return EvaluateKeys(keys, t, Vec4(1.f), &Key::color);
}

float Curve::Evaluate(float t) const { return EvaluateKeys(keys, t, 1.f, &Key::value); }

}  // namespace fc
