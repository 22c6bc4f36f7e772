// Values over a normalised time 0..1, as effects use them: a colour gradient and a number curve,
// each a list of keys linearly interpolated (constant beyond the first and last key).
#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace fc {

struct ColorGradient {
  struct Key {
    float t;
    Vec4 color;
  };
  std::vector<Key> keys;  // sorted by t; empty reads white

  static ColorGradient Constant(Vec4 c) { return {{{0.f, c}}}; }
  static ColorGradient Between(Vec4 a, Vec4 b) { return {{{0.f, a}, {1.f, b}}}; }
  Vec4 Evaluate(float t) const;
};

struct Curve {
  struct Key {
    float t;
    float value;
  };
  std::vector<Key> keys;  // sorted by t; empty reads 1

  static Curve Constant(float v) { return {{{0.f, v}}}; }
  static Curve Between(float a, float b) { return {{{0.f, a}, {1.f, b}}}; }
  float Evaluate(float t) const;
};

}  // namespace fc
