#include "src/audio/AudioController.h"

namespace game {

void AudioController::Awake() {
  if (!_instance) _instance = this;
}

void AudioController::OnDestroy() {
  if (_instance == this) _instance = nullptr;
  BaseController::OnDestroy();
}

// The audio backend arrives with the presentation work; until then effects are requests only.
void AudioController::PlayOneShot(const std::string&, float) {}

}  // namespace game
