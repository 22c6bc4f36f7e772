// 64-bit random integers from any standard random bit generator: raw 64 bits, and unbiased draws
// in a signed or unsigned range whose upper bound is excluded or included.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/core/Log.h"

namespace game {

class RandomExtensions {
 public:
  static constexpr const char* kRangeError =
      "Max must be greater than min when inclusiveUpperBound is false, and greater than or equal "
      "to when true";

  // 8 random bytes read as a little-endian unsigned 64-bit integer. A generator that already
  // yields full 64-bit words gives one word; narrower ones give a byte each.
  template <std::uniform_random_bit_generator Rng>
  static uint64_t NextULong(Rng& rng) {
    using R = typename Rng::result_type;
    if constexpr (std::numeric_limits<R>::digits >= 64) {
      if (Rng::min() == 0 && static_cast<uint64_t>(Rng::max()) == UINT64_MAX)
        return static_cast<uint64_t>(rng());
    }
    std::uniform_int_distribution<unsigned> byte(0, 255);
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(byte(rng)) << (8 * i);
    return value;
  }

  template <std::uniform_random_bit_generator Rng>
  static uint64_t NextULong(Rng& rng, uint64_t max, bool inclusiveUpperBound = false) {
    return NextULong(rng, 0, max, inclusiveUpperBound);
  }

  // A value in [min, max) (or [min, max] when inclusive), without modulo bias. An empty or
  // inverted range (max <= min exclusive, max < min inclusive) is a caller's bug: it is logged
  // with kRangeError and answered with `min`, since nothing is thrown across the game's parts.
  template <std::uniform_random_bit_generator Rng>
  static uint64_t NextULong(Rng& rng, uint64_t min, uint64_t max, bool inclusiveUpperBound) {
    if (max < min || (!inclusiveUpperBound && max == min)) {
      ReportRange(std::to_string(min), std::to_string(max));
      return min;
    }
    const uint64_t range = max - min;
    if (inclusiveUpperBound && range == UINT64_MAX) return NextULong(rng);
    return min + Draw(rng, range, inclusiveUpperBound);
  }

  // 64 random bits read as a signed integer.
  template <std::uniform_random_bit_generator Rng>
  static int64_t NextLong(Rng& rng) {
    return static_cast<int64_t>(NextULong(rng));
  }

  template <std::uniform_random_bit_generator Rng>
  static int64_t NextLong(Rng& rng, int64_t max, bool inclusiveUpperBound = false) {
    return NextLong(rng, std::numeric_limits<int64_t>::min(), max, inclusiveUpperBound);
  }

  template <std::uniform_random_bit_generator Rng>
  static int64_t NextLong(Rng& rng, int64_t min, int64_t max, bool inclusiveUpperBound) {
    if (max < min || (!inclusiveUpperBound && max == min)) {
      ReportRange(std::to_string(min), std::to_string(max));
      return min;
    }
    const uint64_t range = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
    // The whole 64-bit span: the raw bits are the answer.
    if (inclusiveUpperBound && range == UINT64_MAX) return NextLong(rng);
    return static_cast<int64_t>(static_cast<uint64_t>(min) + Draw(rng, range, inclusiveUpperBound));
  }

 private:
  // An offset in [0, range) or [0, range] (range below the whole span): draws until the value is
  // at most the largest multiple of the range that 64 bits hold, so the offsets are equally
  // likely to within one part in 2^64.
  template <std::uniform_random_bit_generator Rng>
  static uint64_t Draw(Rng& rng, uint64_t range, bool inclusiveUpperBound) {
    if (inclusiveUpperBound) range += 1;
    const uint64_t limit = range * (UINT64_MAX / range);
    uint64_t r;
    do {
      r = NextULong(rng);
    } while (r > limit);
    return r % range;
  }

  static void ReportRange(const std::string& min, const std::string& max) {
    fc::Log::Error(std::string("RandomExtensions: max (") + max + ") out of range for min (" + min +
                   "): " + kRangeError);
  }
};

}  // namespace game
