// Shakes the camera holder for a number of real seconds (independent of the game's speed), then
// puts it back at its rest position. One instance, on the camera holder.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "src/util/GameContext.h"

namespace game {

class CameraShake : public fc::Component {
 public:
  ~CameraShake() override {
    if (Context().CameraShake == this) Context().CameraShake = nullptr;
  }

  // The instance; without one, a CameraShake added to the holder of the main camera (its
  // parent, or the camera's own object); null when there is no camera either.
  static CameraShake* FindOrCreate();

  // Shakes for `duration` real seconds by up to `amount` around the rest position. A shake
  // started while another is moving the camera replaces it but keeps the first one's rest
  // position: taking the displaced position instead would leave the camera off its place for
  // good after overlapping shakes.
  void Shake(float duration, float amount);

  bool isShaking() const { return _shaking; }
  fc::Vec3 originalPos() const { return _originalPos; }
  float remaining() const { return _remaining; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void EndShake();

  fc::Vec3 _originalPos{0.f};
  double _timeAtCurrentFrame = 0;
  double _timeAtLastFrame = 0;
  float _fakeDelta = 0.f;  // real seconds between the last two frames
  float _remaining = 0.f;
  float _amount = 0.f;
  bool _shaking = false;
};

}  // namespace game
