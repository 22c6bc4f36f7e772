// Small shared helpers: the compact gem-amount text shown on every price, balance and reward
// label, an animated counter for such labels, a jittered position and an in-place shuffle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"

namespace fc {
class Text;
class Tween;
}  // namespace fc

namespace game {

class MyFunc {
 public:
  // Thresholds of the compact form and their suffixes, ascending: 1000 "K", 1000000 "M",
  // 1000000000 "B". Built on first use.
  static const std::map<int64_t, std::string>& abbrevations();

  // "999", "1.2K", "999.9K", "1.0B", "-1.5K", "5,000.0B": one decimal, truncated, computed in
  // 32-bit floats so that labels match the amounts the player has always seen (1300 reads 1.3K,
  // 999999999 reads 1.0B). The decimal point and grouping are always the English ones: labels are
  // laid out for them, and a device language must not turn "1.2K" into "1,2K".
  static std::string FormatMoney(int64_t number);

  // Animates `text` from `from` to `to` over `duration` seconds after a 0.5 s delay, showing
  // `prefix` + FormatMoney(value) on every update and `prefix` + FormatMoney(to) at the end,
  // with the tweens' default easing. The tween belongs to the label: it stops when the label is
  // destroyed, and the caller may kill it by target. A null label is logged; nothing runs.
  static std::shared_ptr<fc::Tween> TweenNumber(int64_t from, int64_t to, fc::Text* text,
                                                const std::string& prefix, float duration);

  // `position` plus an independent offset per axis, uniform in [-delta, delta] (both ends).
  static fc::Vec3 GetRandomPosition(const fc::Vec3& position, float deltaX, float deltaY,
                                    float deltaZ);

  // Shuffles `input` in place from `startPos` on: each slot i swaps with a slot drawn uniformly
  // from [i, size). Slots before `startPos` stay. A negative `startPos` is a caller's bug: it is
  // logged and the list is left as it was.
  template <class T>
  static void Shuffle(std::vector<T>& input, int startPos) {
    if (startPos < 0) {
      fc::Log::Error("MyFunc.Shuffle: negative start position " + std::to_string(startPos));
      return;
    }
    const int count = static_cast<int>(input.size());
    for (int i = startPos; i < count; ++i) {
      const int j = fc::Random::Range(i, count);
      if (i != j) std::swap(input[i], input[j]);
    }
  }
};

}  // namespace game
