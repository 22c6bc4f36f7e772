// The swinging-arrow multiplier of the reward popups: an arrow that sweeps from +90° to -90°
// and back, over a table of segments each with its reward multiplier (×5 at the centre).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace fc {
class GameObject;
}

namespace game {

// One segment of the wheel, written against the negated arrow angle.
struct FortuneWheelConfig {
  float fromAngle = 0.f;  // inclusive
  float toAngle = 0.f;    // exclusive
  int32_t multiply = 1;
  bool operator==(const FortuneWheelConfig&) const = default;
  std::string ToString() const;
};

class FortuneWheel : public fc::Component {
 public:
  static constexpr float kX5Window = 10.f;
  static constexpr const char* kLoopSound = "Audios/FortuneWheel";

  // The shipped table: seven segments over -90° to +90°, the centre one ×5. The last upper
  // bound lies past 90 so that the end of the swing (exactly -90°) still has a segment.
  static std::vector<FortuneWheelConfig> DefaultRewards();

  std::vector<FortuneWheelConfig> rewards = DefaultRewards();
  int32_t rotateSpeed = -100;  // degrees per second of game time
  bool isSpining = true;
  fc::Ref<fc::GameObject> arrow;
  std::function<void(const FortuneWheelConfig*)> OnValueChange;
  std::function<void()> OnX5;

  // The first segment with fromAngle ≤ -currentAngle < toAngle, or none.
  std::optional<FortuneWheelConfig> GetResult(float currentAngle) const;
  // Stops the arrow and answers the segment under it.
  std::optional<FortuneWheelConfig> Stop();
  void StopSpin() { isSpining = false; }

  // The arrow's signed angle in (-180, 180].
  float ArrowAngle() const;
  // The angle of the swing at game time t.
  float SwingAngle(float t) const;
  // Puts the arrow at `angle` and runs the frame's checks (what Update does with the swing).
  void SetArrowAngle(float angle);

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<FortuneWheelConfig> _lastReward;
};

}  // namespace game
