// The victory confetti: a set of scene objects that each carry a particle burst, shown together.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace fc {
class GameObject;
}

namespace game {

// A particle emitter as data for the renderer: whether it plays, loops, and how long a burst
// lasts; the particles it has out are counted so that stopping can clear them.
class ConfettiParticles : public fc::Component {
 public:
  bool loop = false;
  float duration = 2.f;  // seconds of game time a burst emits
  float rate = 60.f;     // particles per second while emitting
  fc::Vec4 color{1.f};

  void Play();
  // Stops emitting; with `clear` the particles already out vanish too.
  void Stop(bool clear);
  bool isPlaying() const { return _playing; }
  int particleCount() const { return static_cast<int>(_particles); }

 protected:
  void Update() override;

 private:
  bool _playing = false;
  float _elapsed = 0.f;
  float _particles = 0.f;
};

class WinConfettiEffect : public fc::Component {
 public:
  std::vector<fc::Ref<fc::GameObject>> ConfettiObjects;

  // Activates every object and plays its particles, looping when `loop` is true.
  void Show(bool loop);
  // Deactivates every object and stops its particles, clearing those already out.
  void Hide();
};

}  // namespace game
