/*
 * Displaces the camera holder by a fresh random offset each frame and counts the time down on the
 * real-time clock. Shake stores the rest position and starts the countdown, Update moves the
 * holder, and EndShake restores it, either when time runs out or when the component is disabled.
 */
#include "src/combat/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace game {

CameraShake* CameraShake::FindOrCreate() {
  if (CameraShake* shake = Context().CameraShake.Get()) return shake;
  fc::Camera* cam = fc::Camera::main();
  if (!cam) return nullptr;
  // Shaking the parent leaves the camera's own local position free for other code.
  fc::GameObject* holder =
      cam->gameObject()->parent() ? cam->gameObject()->parent() : cam->gameObject();
  if (auto* existing = holder->GetComponent<CameraShake>()) return existing;
  return holder->AddComponent<CameraShake>();
}

void CameraShake::Awake() {
  if (!Context().CameraShake) Context().CameraShake = this;
  _timeAtCurrentFrame = _timeAtLastFrame = fc::Time::realtimeSinceStartupAsDouble();
}

void CameraShake::OnDestroy() {
  if (Context().CameraShake == this) Context().CameraShake = nullptr;
}

void CameraShake::Shake(float duration, float amount) {
  if (!_shaking) _originalPos = gameObject()->transform().localPosition();
  _remaining = duration;
  _amount = amount;
  _shaking = true;
}

void CameraShake::Update() {
  // The clock advances even while idle; otherwise the first frame of a shake would subtract all
  // the time since the last one and end it at once.
  _timeAtLastFrame = _timeAtCurrentFrame;
  _timeAtCurrentFrame = fc::Time::realtimeSinceStartupAsDouble();
  _fakeDelta = static_cast<float>(_timeAtCurrentFrame - _timeAtLastFrame);
  if (!_shaking) return;
  if (_remaining > 0.f) {
    // Offsets start from the rest position, not the current one, so they never add up to a drift.
    gameObject()->transform().SetLocalPosition(_originalPos +
                                               fc::VisualRandom::insideUnitSphere() * _amount);
    _remaining -= _fakeDelta;
  } else {
    // The reset comes one update after time runs out: 0.1 s at 0.04 s a frame gives three
    // displaced frames, then this one.
    EndShake();
  }
}

void CameraShake::EndShake() {
  gameObject()->transform().SetLocalPosition(_originalPos);
  _shaking = false;
  _remaining = 0.f;
}

// A holder switched off mid-shake must not stay displaced when it comes back.
void CameraShake::OnDisable() {
  if (_shaking) EndShake();
}

}  // namespace game
