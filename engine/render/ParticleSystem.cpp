/*
 * Runs a particle effect from LateUpdate: each step starts a pending play, ages and moves living
 * particles, removes expired ones, then emits new ones. The cycle clock and the fractional
 * emission count carry over between steps, and Play resets both. Emission and playing are separate
 * states, because a finished cycle counts as playing until its last particle dies. The preset
 * functions at the end only fill in settings.
 */
#include "engine/render/ParticleSystem.h"

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/RenderRegistry.h"

namespace fc {

namespace {
constexpr float kEps = 1e-5f;

float RandomBetween(Vec2 range) {
  // Equal bounds return without a random draw; otherwise the bounds may come in either order.
  if (range.x == range.y) return range.x;
  return VisualRandom::Range(std::min(range.x, range.y), std::max(range.x, range.y));
}
}  // namespace

void ParticleSystem::OnEnable() {
  // Played at the first simulation step rather than here, so a system configured right after
  // it was added (or taken from a pool) plays with its settings, not the defaults.
  pendingPlay_ = playOnAwake;
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Add(r->particles, this);
}

// Particles and cycle state stay as they are; only the registration ends.
void ParticleSystem::OnDisable() {
  if (auto* r = RenderRegistry::Current()) RenderRegistry::Remove(r->particles, this);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
  // Clears the pending start, so the next step does not restart a cycle begun by hand. The bursts
  // fired below are skipped by Simulate, which takes only times later than the tolerance.
  pendingPlay_ = false;
  time_ = 0.f;
  emitAccumulator_ = 0.f;
  playing_ = true;
  emitting_ = true;
  // Bursts at time 0 go off at once, so an effect spawned this frame shows this frame.
  for (const Burst& b : bursts)
    if (b.time <= kEps) Emit(b.count);
}

void ParticleSystem::Stop(bool clear) {
  // Also cancels a start still waiting from OnEnable, so stopping before the first step holds.
  pendingPlay_ = false;
  playing_ = false;
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // The limit is checked before each particle, so a burst that would pass it is cut short; a
  // negative limit counts as 0.
  for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Leaves before any random draw. With no current engine, particles are still made.
  if (Engine* engine = Engine::Current(); engine && !engine->visuals()) return;
  Particle p;
  Vec3 dir{0.f, 1.f, 0.f};
  Vec3 pos{0.f};
  switch (shape) {
    case Shape::Point: {
      Vec3 d = VisualRandom::insideUnitSphere();
      // A point near the centre has no usable direction, so it goes up instead of normalizing a
      // zero vector.
      dir = glm::length(d) > 1e-6f ? glm::normalize(d) : kUp;
      break;
    }
    case Shape::Sphere: {
      Vec3 d = VisualRandom::insideUnitSphere();
      dir = glm::length(d) > 1e-6f ? glm::normalize(d) : kUp;
      pos = d * radius;
      break;
    }
    case Shape::Hemisphere: {
      Vec3 d = VisualRandom::insideUnitSphere();
      // Folds the lower half of the sphere onto the upper one.
      d.y = std::abs(d.y);
      dir = glm::length(d) > 1e-6f ? glm::normalize(d) : kUp;
      pos = d * radius;
      break;
    }
    case Shape::Cone: {
      // A direction within the cone around +Y, and a start point on its base disc.
      float a = VisualRandom::Range(0.f, glm::two_pi<float>());
      float spread = glm::radians(Clamp(coneAngle, 0.f, 89.f));
      // The square root spreads directions over the cone instead of crowding the axis: a draw of
      // 0.25 gives half the spread, 12.5 degrees for a cone angle of 25.
      float tilt = spread * std::sqrt(VisualRandom::value());
      dir = {std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a)};
      Vec2 disc = VisualRandom::insideUnitCircle() * radius;
      pos = {disc.x, 0.f, disc.y};
      break;
    }
  }
  // The minimum of a millisecond keeps the age / lifetime division defined.
  p.lifetime = std::max(RandomBetween(startLifetime), 1e-3f);
  p.velocity = dir * RandomBetween(startSpeed);
  p.size = RandomBetween(startSize);
  p.rotation = RandomBetween(startRotation);
  p.angularVelocity = RandomBetween(angularVelocity);
  p.color = startColors.empty()
                ? startColor
                : startColors[size_t(VisualRandom::Range(0, int(startColors.size())))];
  if (worldSpace && gameObject()) {
    const Transform& t = transform();
    p.position = t.TransformPoint(pos);
    // Speed follows the object's Y scale alone, so a non-uniform scale does not stretch it by
    // direction.
    p.velocity = t.TransformDirection(p.velocity) * t.lossyScale().y;
  } else {
    p.position = pos;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (pendingPlay_) Play();
  // Comes after the pending start, so time-0 bursts appear even on a zero-length step. Written
  // this way, the test also rejects NaN.
  if (!(dt > 0.f)) return;
  // Age and move what is alive first, so particles emitted this step start at age 0.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    // Drag 3 over 0.1 s keeps 0.7 of the velocity; the floor of 0 stops a long step from reversing
    // it.
    if (drag > 0.f) p.velocity *= std::max(0.f, 1.f - drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  // Ages are sums of frame times; the tolerance makes a life of N frames last exactly N frames.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - kEps; });

  if (emitting_) {
    // Cycle times are sums of frame times too: each step owns the interval
    // (before + eps, now + eps], so a burst at 0.5 s fires on the 30th frame, exactly once.
    float before = time_;
    time_ += dt;
    float cycle = std::max(duration, 1e-3f);
    for (const Burst& b : bursts)
      if (b.time > before + kEps && b.time <= std::min(time_, cycle) + kEps) Emit(b.count);
    if (rateOverTime > 0.f) {
      // Counts only the part of the step within the cycle and carries the fraction over: a rate of
      // 25 with 0.02 s steps adds about 0.5, so roughly one particle every second step.
      emitAccumulator_ += rateOverTime * (std::min(time_, cycle) - before);
      int n = static_cast<int>(emitAccumulator_);
      emitAccumulator_ -= float(n);
      Emit(n);
    }
    if (time_ >= cycle - kEps) {
      if (loop) {
        // Keeps the overshoot: time 1.01 in a 1 s cycle restarts at 0.01. The tolerance can end a
        // cycle slightly early, hence the floor of 0.
        time_ = std::max(0.f, time_ - cycle);
        // The next step takes only times after this one, so bursts at the cycle's start must fire
        // here.
        for (const Burst& b : bursts)
          if (b.time <= time_ + kEps) Emit(b.count);
      } else {
        emitting_ = false;
      }
    }
  }
  // A looping system keeps emitting and so stays playing until stopped.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
  // The fraction of life spent: age 0.5 of a 2 s lifetime reads the curve at 0.25.
  float t = Clamp01(p.age / p.lifetime);
  return p.color * colorOverLifetime.Evaluate(t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  return p.size * sizeOverLifetime.Evaluate(t);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (worldSpace || !gameObject()) return p.position;
  // Uses the object's transform as it is now, so these particles move along with it.
  return transform().TransformPoint(p.position);
}

namespace particles {

void Confetti(ParticleSystem& ps, float area) {
  ps.duration = 2.5f;
  ps.loop = false;
  ps.startLifetime = {2.5f, 4.f};
  ps.startSpeed = {4.f, 9.f};
  ps.startSize = {0.12f, 0.22f};
  ps.startRotation = {0.f, 360.f};
  ps.angularVelocity = {-540.f, 540.f};
  ps.startColors = {{1.f, 0.28f, 0.35f, 1.f}, {1.f, 0.8f, 0.15f, 1.f}, {0.25f, 0.8f, 0.4f, 1.f},
                    {0.25f, 0.6f, 1.f, 1.f},  {0.75f, 0.4f, 1.f, 1.f}, {1.f, 0.55f, 0.15f, 1.f}};
  ps.gravity = {0.f, -6.f, 0.f};
  // Against a gravity of 6, falling speed settles near 6 / 1.2 = 5 units a second.
  ps.drag = 1.2f;
  ps.shape = ParticleSystem::Shape::Cone;
  ps.coneAngle = 35.f;
  ps.radius = area * 0.5f;
  ps.bursts = {{0.f, 120}, {0.4f, 60}};
  ps.rateOverTime = 30.f;
  // One cycle emits about 120 + 60 + 30 × 2.5 = 255 pieces, within this limit.
  ps.maxParticles = 400;
  ps.colorOverLifetime = {{{0.f, Vec4(1.f)}, {0.8f, Vec4(1.f)}, {1.f, Vec4(1.f, 1.f, 1.f, 0.f)}}};
  ps.sizeOverLifetime = {};
  ps.look = ParticleSystem::Look::Square;
  ps.additive = false;
}

void HitBurst(ParticleSystem& ps, Vec4 color) {
  ps.duration = 0.2f;
  ps.loop = false;
  ps.startLifetime = {0.25f, 0.45f};
  ps.startSpeed = {2.5f, 5.f};
  ps.startSize = {0.12f, 0.25f};
  // A list left from earlier settings would win over startColor, so it must be emptied.
  ps.startColors.clear();
  ps.startColor = color;
  ps.gravity = {0.f, -4.f, 0.f};
  ps.drag = 3.f;
  ps.shape = ParticleSystem::Shape::Sphere;
  ps.radius = 0.1f;
  ps.bursts = {{0.f, 14}};
  ps.rateOverTime = 0.f;
  ps.colorOverLifetime = ColorGradient::Between(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
  ps.sizeOverLifetime = Curve::Between(1.f, 0.2f);
  ps.look = ParticleSystem::Look::SoftDot;
  ps.additive = true;
}

void Explosion(ParticleSystem& ps, float scale) {
  ps.duration = 0.3f;
  ps.loop = false;
  ps.startLifetime = {0.5f, 1.0f};
  // Scale enlarges speed, size and start radius; timing, gravity and particle count stay the same.
  ps.startSpeed = {1.5f * scale, 4.5f * scale};
  ps.startSize = {0.5f * scale, 1.1f * scale};
  ps.startRotation = {0.f, 360.f};
  ps.startColors = {{1.f, 0.85f, 0.3f, 1.f}, {1.f, 0.55f, 0.15f, 1.f}, {1.f, 0.35f, 0.1f, 1.f}};
  ps.gravity = {0.f, 1.5f, 0.f};  // hot smoke rises
  ps.drag = 2.5f;
  ps.shape = ParticleSystem::Shape::Hemisphere;
  ps.radius = 0.3f * scale;
  ps.bursts = {{0.f, 40}};
  ps.rateOverTime = 0.f;
  ps.colorOverLifetime = {{{0.f, Vec4(1.f)},
                           {0.35f, Vec4(0.9f, 0.5f, 0.3f, 0.9f)},
                           {1.f, Vec4(0.25f, 0.22f, 0.22f, 0.f)}}};
  ps.sizeOverLifetime = Curve::Between(0.6f, 1.6f);
  ps.look = ParticleSystem::Look::SoftDot;
  ps.additive = false;
}

void Sparkle(ParticleSystem& ps, Vec4 color) {
  ps.duration = 1.f;
  ps.loop = true;
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSpeed = {0.2f, 0.6f};
  ps.startSize = {0.08f, 0.16f};
  ps.startColors.clear();
  ps.startColor = color;
  ps.gravity = {0.f, 0.5f, 0.f};
  ps.drag = 0.5f;
  ps.shape = ParticleSystem::Shape::Sphere;
  ps.radius = 0.15f;
  ps.bursts.clear();
  // With lives of 0.4 to 0.8 s, about 10 to 20 particles are alive at once.
  ps.rateOverTime = 25.f;
  ps.colorOverLifetime = ColorGradient::Between(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
  ps.sizeOverLifetime = Curve::Between(1.f, 0.3f);
  ps.look = ParticleSystem::Look::SoftDot;
  ps.additive = true;
}

}  // namespace particles

}  // namespace fc
