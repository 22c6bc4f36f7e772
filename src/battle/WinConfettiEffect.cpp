#include "src/battle/WinConfettiEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

namespace {
// How long a particle stays out after it is emitted.
constexpr float kParticleLife = 1.5f;
}  // namespace

void ConfettiParticles::Play() {
  _playing = true;
  _elapsed = 0.f;
}

void ConfettiParticles::Stop(bool clear) {
  _playing = false;
  if (clear) _particles = 0.f;
}

void ConfettiParticles::Update() {
  float dt = fc::Time::deltaTime();
  if (_playing) {
    _elapsed += dt;
    _particles += rate * dt;
    if (!loop && _elapsed >= duration) _playing = false;
  }
  // Particles fade out over their life: the count decays towards what emission keeps up.
  _particles = std::max(0.f, _particles - _particles * std::min(1.f, dt / kParticleLife));
}

void WinConfettiEffect::Show(bool loop) {
  for (auto& ref : ConfettiObjects) {
    fc::GameObject* g = ref.Get();
    if (!g) continue;
    g->SetActive(true);
    if (auto* p = g->GetComponent<ConfettiParticles>()) {
      if (loop) p->loop = true;
      p->Play();
    }
  }
}

void WinConfettiEffect::Hide() {
  for (auto& ref : ConfettiObjects) {
    fc::GameObject* g = ref.Get();
    if (!g) continue;
    if (auto* p = g->GetComponent<ConfettiParticles>()) p->Stop(true);
    g->SetActive(false);
  }
}

}  // namespace game
