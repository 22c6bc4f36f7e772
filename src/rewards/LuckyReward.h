// The lucky-reward gift: a present with its gem amount written over it that flies across the
// battle view from `from` to `to` in `flightDuration` seconds, rests `delayBetweenRewardWave`
// seconds and flies again from `from`, for as long as it is shown. A finger on it (within its
// tap radius on screen) pauses the flight and opens the lucky-reward popup; the flight resumes
// when the popup hides.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"
#include "src/util/BaseController.h"

namespace fc {
class TextMesh;
}

namespace game {

class MainController;

class LuckyReward : public BaseController {
 public:
  // The tap radius around the gift's centre, in pixels of the 1920-pixel-high reference screen.
  static constexpr float kTapRadius = 130.f;

  fc::Ref<fc::TextMesh> reward;  // the amount label
  float flightDuration = 10.f;
  fc::Vec3 from{0.f};
  fc::Vec3 to{0.f};

  // Shows the gift with a new amount and starts its flight from the beginning.
  void Show();
  void Pause();
  // Rewinds the flight to its start and pauses it.
  void RestartAndStop();
  // Hides the gift.
  void Stop();

  // A finger on the gift: ignored without a main controller.
  void OnTap();

  int64_t gemReceive() const { return _gemReceive; }
  bool IsFlying() const;
  // The gift's centre in screen pixels (z: the distance in front of the camera); false when
  // there is no camera or the gift is behind it.
  bool ScreenPosition(fc::Vec3* out) const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnsureSequence();
  bool HitBy(fc::Vec2 screenPoint) const;

  fc::Ref<game::MainController> _mainController;
  bool _isHasMainController = false;
  fc::SequencePtr _sequence;
  int64_t _gemReceive = 0;
};

}  // namespace game
