/*
 * Switches a set of particle objects on and off together, skipping references that are empty.
 */
#include "src/battle/WinConfettiEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void WinConfettiEffect::Show(bool loop) {
  for (auto& ref : ConfettiObjects) {
    fc::GameObject* g = ref.Get();
    if (!g) continue;
    g->SetActive(true);
    if (auto* p = g->GetComponent<fc::ParticleSystem>()) {
      // A false argument leaves the system's own loop setting as it is.
      if (loop) p->loop = true;
      p->Play();
    }
  }
}

void WinConfettiEffect::Hide() {
  for (auto& ref : ConfettiObjects) {
    fc::GameObject* g = ref.Get();
    if (!g) continue;
    if (auto* p = g->GetComponent<fc::ParticleSystem>()) p->Stop(true);
    g->SetActive(false);
  }
}

}  // namespace game
