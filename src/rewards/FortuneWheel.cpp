/*
 * Turns game time into a swinging arrow angle and that angle into a reward segment. Update feeds
 * SwingAngle into SetArrowAngle, which moves the arrow, reads it back and tells the listeners;
 * Stop ends the swing and looks up the segment from the arrow itself. _lastReward carries the
 * segment between calls, so OnValueChange runs only on a change.
 */
#include "src/rewards/FortuneWheel.h"

#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "src/audio/AudioController.h"

namespace game {

std::string FortuneWheelConfig::ToString() const {
  std::ostringstream out;
  out << "{fromAngle: " << fromAngle << ", toAngle: " << toAngle << ", multiply: " << multiply
      << "}";
  return out.str();
}

std::vector<FortuneWheelConfig> FortuneWheel::DefaultRewards() {
  return {{-90.f, -60.f, 2}, {-60.f, -30.f, 3}, {-30.f, -10.f, 4}, {-10.f, 10.f, 5},
          {10.f, 30.f, 4},   {30.f, 60.f, 3},   {60.f, 91.f, 2}};
}

std::optional<FortuneWheelConfig> FortuneWheel::GetResult(float currentAngle) const {
  // An arrow at -10° gives 10, which the exclusive upper bound of the ×5 segment leaves to the
  // next one, ×4.
  const float a = -currentAngle;
  for (const auto& r : rewards)
    if (r.fromAngle <= a && a < r.toAngle) return r;
  return std::nullopt;
}

float FortuneWheel::SwingAngle(float t) const {
  // PingPong runs between 0 and 180, so the angle stays within 90 to -90; time 0 gives 90.
  return 90.f - fc::PingPong(t * static_cast<float>(rotateSpeed), 180.f);
}

float FortuneWheel::ArrowAngle() const {
  if (!arrow) return 0.f;
  float a = fc::EulerAngles(arrow->transform().localRotation()).z;
  // An arrow at -10° can read back as 350; taking off 360 restores the sign.
  if (a > 180.f) a -= 360.f;
  // Reading the rotation back loses a little precision: snap to a thousandth of a degree so
  // that an arrow set at exactly 10° reads 10°.
  return std::round(a * 1000.f) / 1000.f;
}

void FortuneWheel::SetArrowAngle(float angle) {
  if (arrow) arrow->transform().SetLocalRotation(fc::Euler(0.f, 0.f, angle));
  const float a = arrow ? ArrowAngle() : angle;
  // Runs on each call inside the window, not just on entry, and before OnValueChange.
  if (std::fabs(a) <= kX5Window && OnX5) {
    auto onX5 = OnX5;  // a listener may unsubscribe while it runs
    onX5();
  }
  auto s = GetResult(a);
  if (s != _lastReward) {
    // The pointer is to a local copy, valid only during the call; null means no segment.
    if (OnValueChange) OnValueChange(s ? &*s : nullptr);
    _lastReward = s;
  }
}

void FortuneWheel::Update() {
  if (!isSpining) return;
  SetArrowAngle(SwingAngle(fc::Time::time()));
}

std::optional<FortuneWheelConfig> FortuneWheel::Stop() {
  isSpining = false;
  const float a = ArrowAngle();
  auto s = GetResult(a);
  std::ostringstream angle;
  angle << a;
  fc::Log::Info("Stop wheel. Angle: " + angle.str() +
                ". Result:" + (s ? s->ToString() : std::string("null")));
  return s;
}

void FortuneWheel::OnEnable() {
  if (auto* audio = AudioController::Instance()) audio->PlayLoopSoundEffect(kLoopSound, 0.5f);
}

void FortuneWheel::OnDisable() {
  if (auto* audio = AudioController::Instance()) audio->StopLoopSoundEffect(kLoopSound);
}

}  // namespace game
