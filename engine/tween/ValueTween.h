// Tweens of one value read and written through a getter and a setter: float, double, int64_t,
// Vec2, Vec3, Vec4 (colours) and Quat (slerp). The building block of every other value tween,
// the interface's fades and sizes included (give the tween a target).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace fc {

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
    std::is_same_v<T, Quat>;

// How values of each type are blended. Progress 0 gives exactly `a` and 1 exactly `b`; Back and
// Elastic ease past both. 64-bit integers are blended in long double (64-bit mantissa, so every
// int64 is exact) and rounded to the nearest; never through float.
template <class T>
struct TweenMath;

template <>
struct TweenMath<float> {
  static float Lerp(float a, float b, double e) {
    return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * e);
  }
  static float Add(float a, float b) { return a + b; }
  static float Offset(float v, float a, float b, int64_t k) {
    return static_cast<float>(v + (static_cast<double>(b) - a) * static_cast<double>(k));
  }
};

template <>
struct TweenMath<double> {
  static double Lerp(double a, double b, double e) { return a + (b - a) * e; }
  static double Add(double a, double b) { return a + b; }
  static double Offset(double v, double a, double b, int64_t k) {
    return v + (b - a) * static_cast<double>(k);
  }
};

template <>
struct TweenMath<int64_t> {
  static int64_t Round(long double v);
  static int64_t Lerp(int64_t a, int64_t b, double e) {
    return Round(static_cast<long double>(a) +
                 (static_cast<long double>(b) - static_cast<long double>(a)) * e);
  }
  static int64_t Add(int64_t a, int64_t b) {
    return Round(static_cast<long double>(a) + static_cast<long double>(b));
  }
  static int64_t Offset(int64_t v, int64_t a, int64_t b, int64_t k) {
    return Round(static_cast<long double>(v) +
                 (static_cast<long double>(b) - static_cast<long double>(a)) * k);
  }
};

template <class V>
struct TweenVecMath {
  static V Lerp(V a, V b, double e) { return a + (b - a) * static_cast<float>(e); }
  static V Add(V a, V b) { return a + b; }
  static V Offset(V v, V a, V b, int64_t k) { return v + (b - a) * static_cast<float>(k); }
};
template <>
struct TweenMath<Vec2> : TweenVecMath<Vec2> {};
template <>
struct TweenMath<Vec3> : TweenVecMath<Vec3> {};
template <>
struct TweenMath<Vec4> : TweenVecMath<Vec4> {};

// Rotations take the shortest arc. Relative end values and incremental loops turn on top of the
// start rotation (in its own frame).
template <>
struct TweenMath<Quat> {
  static Quat Lerp(Quat a, Quat b, double e);
  static Quat Add(Quat a, Quat b) { return glm::normalize(a * b); }
  static Quat Offset(Quat v, Quat a, Quat b, int64_t k);
};

template <class T>
class ValueTween final : public Tween {
  static_assert(kTweenable<T>, "tweens blend float, double, int64_t, Vec2, Vec3, Vec4 and Quat");

 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  // From the getter's value when the tween starts, to `to`.
  ValueTween(Getter getter, Setter setter, T to, double duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  // From a fixed value.
  ValueTween(T from, T to, double duration, Setter setter)
      : Tween(duration), setter_(std::move(setter)), from_(from), to_(to), fixedFrom_(true) {}

  Tween& From() override {
    if (started_ || killed_ || !TargetAlive()) {
      Log::Warning("Tween: From() only before the tween starts");
      return *this;
    }
    T current = fixedFrom_ ? from_ : (getter_ ? getter_() : to_);
    from_ = relative_ ? TweenMath<T>::Add(current, to_) : to_;
    to_ = current;
    relative_ = false;
    fixedFrom_ = true;
    if (setter_) setter_(from_);
    return *this;
  }

  T StartValue() const { return from_; }
  T EndValue() const { return to_; }

 protected:
  void Startup() override {
    if (!fixedFrom_ && getter_) from_ = getter_();
    if (relative_) to_ = TweenMath<T>::Add(from_, to_);
    relative_ = false;
  }
  void Apply(double e, int64_t loop) override {
    T v = e == 0.0 ? from_ : e == 1.0 ? to_ : TweenMath<T>::Lerp(from_, to_, e);
    if (loop != 0) v = TweenMath<T>::Offset(v, from_, to_, loop);
    if (setter_) setter_(v);
  }
  void ReleaseResources() override {
    Tween::ReleaseResources();
    getter_ = nullptr;
    setter_ = nullptr;
  }

 private:
  Getter getter_;
  Setter setter_;
  T from_{};
  T to_{};
  bool fixedFrom_ = false;
};

// Hands a new tween to the current engine's manager; with no engine running it is logged and the
// tween comes back already killed, so chained calls on it stay harmless.
void TrackTween(const TweenPtr& tween);
// For the factories: logs `why` and hands the tween back killed, never to run.
void MakeInert(Tween& tween, const char* why);
// A duration a tween can use: negative and non-finite ones are zero (the tween jumps to its end).
double TweenDuration(float seconds);

// A tween from the getter's value (read when the tween starts) to `to`; T is deduced from `to`
// alone, so lambdas can be passed as they are.
template <class T>
std::shared_ptr<ValueTween<T>> TweenTo(std::type_identity_t<std::function<T()>> getter,
                                       std::type_identity_t<std::function<void(T)>> setter, T to,
                                       float duration) {
  const bool ok = getter && setter;
  auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to,
                                           TweenDuration(duration));
  if (!ok)
    MakeInert(*t, "TweenTo needs a getter and a setter");
  else
    TrackTween(t);
  return t;
}

// The same, belonging to `target` (see Tween::SetTarget): what fades and sizes of interface
// elements are built on.
template <class T>
std::shared_ptr<ValueTween<T>> TweenTo(Object* target,
                                       std::type_identity_t<std::function<T()>> getter,
                                       std::type_identity_t<std::function<void(T)>> setter, T to,
                                       float duration) {
  auto t = TweenTo<T>(std::move(getter), std::move(setter), to, duration);
  if (!target) MakeInert(*t, "TweenTo on a null target");
  t->SetTarget(target);
  return t;
}

// A number running from `from` to `to`, handed to `onUpdate` at every step.
std::shared_ptr<ValueTween<float>> TweenValue(float from, float to, float duration,
                                              std::function<void(float)> onUpdate);
std::shared_ptr<ValueTween<int64_t>> TweenValue(int64_t from, int64_t to, float duration,
                                                std::function<void(int64_t)> onUpdate);

extern template class ValueTween<float>;
extern template class ValueTween<double>;
extern template class ValueTween<int64_t>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Vec4>;
extern template class ValueTween<Quat>;

}  // namespace fc
