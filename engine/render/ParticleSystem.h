// Particles simulated on the CPU: bursts and steady emission from a simple shape, each particle
// with a lifetime, speed, gravity, drag and spin, its size and colour following curves over its
// life. Advances in LateUpdate by the frame's game time; the random draws come from the engine's
// visual source, so a seeded run replays the same sparks. While nobody sees the frames
// (Engine::visuals off) no particle is made: the emission cycle still runs, so isPlaying and
// IsAlive follow it, but there is nothing to move.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Curves.h"
#include "engine/render/RenderSlot.h"

namespace fc {

struct Particle {
  Vec3 position{0.f};  // world space (or the object's space, without worldSpace)
  Vec3 velocity{0.f};
  float age = 0.f;
  float lifetime = 1.f;
  float size = 1.f;      // start size; the curve scales it over life
  float rotation = 0.f;  // degrees about the view axis
  float angularVelocity = 0.f;
  Vec4 color{1.f};  // start colour; the gradient multiplies it over life
};

class ParticleSystem : public Component, public RenderSlot {
 public:
  enum class Shape { Point, Sphere, Hemisphere, Cone };
  enum class Look { SoftDot, Square, Circle };

  // ---- main ----
  float duration = 1.f;  // seconds of emission per cycle
  bool loop = false;
  // Starts playing at the first simulation step after the object is enabled (again for an
  // object taken from a pool), unless Play or Stop was called first.
  bool playOnAwake = true;
  Vec2 startLifetime{1.f, 1.f};  // random between x and y
  Vec2 startSpeed{1.f, 2.f};
  Vec2 startSize{0.1f, 0.2f};
  Vec2 startRotation{0.f, 0.f};    // degrees
  Vec2 angularVelocity{0.f, 0.f};  // degrees a second
  Vec4 startColor{1.f};
  // With startColors set, each particle picks one of them instead.
  std::vector<Vec4> startColors;
  Vec3 gravity{0.f, 0.f, 0.f};  // acceleration, world units a second squared
  float drag = 0.f;             // fraction of speed lost a second
  int maxParticles = 500;
  bool worldSpace = true;  // particles stay where they were emitted as the object moves

  // ---- emission ----
  float rateOverTime = 0.f;  // particles a second while emitting
  struct Burst {
    float time = 0.f;  // seconds into the cycle
    int count = 10;
  };
  std::vector<Burst> bursts;

  // ---- shape (in the object's space, emitting along +Y for Hemisphere and Cone) ----
  Shape shape = Shape::Sphere;
  float radius = 0.1f;
  float coneAngle = 25.f;  // degrees from the axis

  // ---- over life ----
  ColorGradient colorOverLifetime;  // empty: unchanged
  Curve sizeOverLifetime;           // empty: unchanged

  // ---- drawing ----
  Look look = Look::SoftDot;
  bool additive = false;  // light adds up (sparks, glows) instead of covering

  // Starts (or restarts) a cycle of emission; particles alive go on.
  void Play();
  // Stops emitting; the particles alive finish their lives unless `clear` removes them.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  // Advances the simulation by `dt` seconds (LateUpdate does this with Time::deltaTime).
  void Simulate(float dt);

  // Emitting, or a finished non-looping cycle whose particles are still alive.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  float time() const { return time_; }  // seconds into the current cycle
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // A particle's colour and size now (after the curves over its life).
  Vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // Where a particle is drawn, in world space.
  Vec3 WorldPosition(const Particle& p) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void EmitOne();

  std::vector<Particle> particles_;
  float time_ = 0.f;
  float emitAccumulator_ = 0.f;
  bool playing_ = false;
  bool emitting_ = false;
  bool pendingPlay_ = false;
};

// Ready-made looks for common effects; each sets the fields of a system (call Play() after).
namespace particles {
// Paper squares in several colours, falling and spinning: a victory.
void Confetti(ParticleSystem& ps, float area = 6.f);
// A short bright spray: a hit landing.
void HitBurst(ParticleSystem& ps, Vec4 color = Vec4(1.f, 0.9f, 0.5f, 1.f));
// A flash of fire and smoke: a grenade or a dying boss.
void Explosion(ParticleSystem& ps, float scale = 1.f);
// A gentle glowing stream behind a projectile or above a shining unit.
void Sparkle(ParticleSystem& ps, Vec4 color = Vec4(1.f, 0.95f, 0.6f, 1.f));
}  // namespace particles

}  // namespace fc
