// CPU particles: bursts and rates emit the right counts, particles age out, gravity and drag
// move them, curves shape them over life, and a seeded run replays exactly.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "tests/support/TestWorld.h"

namespace fc::test {
namespace {

// Drives particle systems in two ways: by hand, with Play or Emit followed by fixed Simulate
// steps, and through world.Frames, where the engine's own phases start and advance them. Make
// supplies a system with plain settings, and a test changes just what it is about before emitting.
// Results are read from particleCount, the particles themselves and the playing state. Random and
// Time are reached through static calls, so tests that depend on them set the seed or time scale
// themselves.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene(); }
  // The equal pairs pin lifetime to 1 s and speed to 0, so expected ages and positions can be
  // worked out by hand. With playOnAwake off, nothing is emitted until a test calls Play or Emit.
  ParticleSystem* Make(bool playOnAwake = false) {
    GameObject* g = GameObject::Create("FX");
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->startLifetime = {1.f, 1.f};
    ps->startSpeed = {0.f, 0.f};
    return ps;
  }
  TestWorld world;
};

TEST_F(Particles, BurstsGoOffOnTimeAndParticlesDieAtTheirLifetime) {
  ParticleSystem* ps = Make();
  ps->duration = 1.f;
  ps->bursts = {{0.f, 10}, {0.5f, 5}};
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 10u) << "a burst at 0 shows the frame it is played";
  EXPECT_TRUE(ps->isPlaying());
  // 29 steps reach t = 0.483, just short of the second burst at 0.5.
  for (int i = 0; i < 29; ++i) ps->Simulate(1.f / 60.f);
  EXPECT_EQ(ps->particleCount(), 10u);
  ps->Simulate(1.f / 60.f);  // t = 0.5
  EXPECT_EQ(ps->particleCount(), 15u);
  for (int i = 0; i < 30; ++i) ps->Simulate(1.f / 60.f);  // t = 1.0: the first ten are 1 s old
  EXPECT_EQ(ps->particleCount(), 5u);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "still playing while its particles live";
  // The second burst was born at 0.5 and dies at 1.5, which is 30 steps on; the 31st leaves room
  // for rounding in the summed steps.
  for (int i = 0; i < 31; ++i) ps->Simulate(1.f / 60.f);
  EXPECT_EQ(ps->particleCount(), 0u);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, RateEmitsPerSecondAndLoopsRepeat) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 30.f;
  ps->duration = 0.5f;
  ps->loop = true;
  ps->bursts = {{0.f, 4}};
  // Lifetimes far beyond the simulated second keep particles from dying, so the count is the
  // number emitted.
  ps->startLifetime = {100.f, 100.f};
  ps->Play();
  // The steps end at t = 1.0, where another cycle opens. The expected 42 is 30 from the rate plus
  // 4 at each of 0, 0.5 and 1.0, give or take one for rounding.
  for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);
  // One second: 30 from the rate and the burst of each of the two half-second cycles begun.
  EXPECT_NEAR(double(ps->particleCount()), 30.0 + 4.0 * 3.0, 1.0);
  EXPECT_TRUE(ps->isEmitting());
}

TEST_F(Particles, MaxParticlesCapsEmission) {
  ParticleSystem* ps = Make();
  ps->maxParticles = 7;
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 7u);
  ps->maxParticles = -1;
  // The seven living particles are removed first, so the zero below speaks for the new emission
  // alone.
  ps->Clear();
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 0u) << "a negative cap allows none, it does not wrap around";
}

TEST_F(Particles, GravityAndDragMoveTheParticles) {
  ParticleSystem* ps = Make();
  ps->shape = ParticleSystem::Shape::Point;
  ps->gravity = {0.f, -10.f, 0.f};
  ps->Emit(1);
  for (int i = 0; i < 30; ++i) ps->Simulate(1.f / 60.f);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.y, -5.f, 1e-3f);
  // Stepping velocity before position gives -10 × (1 + 2 + ... + 30) / 3600 = -1.29, where the
  // exact fall would be -1.25. The bound is loose enough for either.
  EXPECT_LT(p.position.y, -1.f);  // about -1.29 after half a second of explicit steps

  ParticleSystem* slowed = Make();
  slowed->shape = ParticleSystem::Shape::Cone;
  // A cone of zero angle sends the whole speed straight up, so velocity.y alone shows the drag.
  slowed->coneAngle = 0.f;
  slowed->startSpeed = {4.f, 4.f};
  slowed->drag = 2.f;
  slowed->Emit(1);
  slowed->Simulate(0.25f);
  // Drag is one linear step: 4 × (1 - 2 × 0.25) = 2. An exponential decay would give about 2.43
  // and fail here.
  EXPECT_NEAR(slowed->particles()[0].velocity.y, 2.f, 1e-4f);
}

TEST_F(Particles, ColourAndSizeFollowTheirCurvesOverLife) {
  ParticleSystem* ps = Make();
  ps->startSize = {2.f, 2.f};
  ps->startColor = {1.f, 0.5f, 0.f, 1.f};
  ps->colorOverLifetime = ColorGradient::Between(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
  ps->sizeOverLifetime = Curve::Between(1.f, 0.f);
  ps->Emit(1);
  const Particle& born = ps->particles()[0];
  EXPECT_EQ(ps->ColorOf(born), Vec4(1.f, 0.5f, 0.f, 1.f));
  EXPECT_FLOAT_EQ(ps->SizeOf(born), 2.f);
  // With a 1 s lifetime this is 0.75 of the particle's life. Both curves stand at 0.25 there and
  // multiply the start values: alpha 1 × 0.25, size 2 × 0.25 = 0.5.
  ps->Simulate(0.75f);
  const Particle& old = ps->particles()[0];
  EXPECT_NEAR(ps->ColorOf(old).a, 0.25f, 1e-5f);
  EXPECT_NEAR(ps->SizeOf(old), 0.5f, 1e-5f);
}

TEST_F(Particles, ShapesEmitWhereAndWhereToTheySay) {
  ParticleSystem* ps = Make();
  ps->transform().SetPosition({5.f, 0.f, 0.f});
  ps->startSpeed = {1.f, 1.f};
  ps->shape = ParticleSystem::Shape::Hemisphere;
  ps->radius = 0.5f;
  ps->Emit(200);
  for (const Particle& p : ps->particles()) {
    EXPECT_LE(glm::length(p.position - Vec3(5.f, 0.f, 0.f)), 0.5f + 1e-4f);
    EXPECT_GE(p.velocity.y, -1e-5f) << "a hemisphere emits upwards";
  }
  // Hemisphere particles may fly almost level and would fail the cone's check, so they go first.
  ps->Clear();
  ps->shape = ParticleSystem::Shape::Cone;
  ps->coneAngle = 20.f;
  ps->Emit(200);
  // Speed is 1, so velocity.y is the cosine of the angle from straight up: at least 0.94 for 20
  // degrees.
  for (const Particle& p : ps->particles())
    EXPECT_GE(p.velocity.y, std::cos(glm::radians(20.f)) - 1e-4f) << "inside the cone";
}

TEST_F(Particles, StopEndsEmissionAndClearRemovesTheParticles) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 60.f;
  ps->loop = true;
  ps->Play();
  ps->Simulate(0.5f);
  size_t n = ps->particleCount();
  ASSERT_GT(n, 0u);
  ps->Stop();
  // An explicit Stop ends playing at once, even with particles alive, unlike a run that reaches
  // its duration.
  EXPECT_FALSE(ps->isPlaying());
  // The oldest particle is about 0.6 s old after this, well within its 1 s, so a changed count
  // could only mean new emission.
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), n) << "stopped: no new ones, the living go on";
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(Particles, PlayOnAwakeStartsAtTheFirstFrameWithTheSettingsGivenAfterAdding) {
  GameObject* g = GameObject::Create("Confetti");
  auto* ps = g->AddComponent<ParticleSystem>();
  particles::Confetti(*ps);  // configured after AddComponent, as a prefab does
  EXPECT_EQ(ps->particleCount(), 0u);
  world.Frames(1);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GE(ps->particleCount(), 120u) << "the opening burst of the preset";
  // Taken from a pool again: it plays again.
  g->SetActive(false);
  // Without this the first burst could still be alive and satisfy the count below.
  ps->Clear();
  g->SetActive(true);
  world.Frames(1);
  EXPECT_GE(ps->particleCount(), 120u);
}

TEST_F(Particles, ASeededRunReplaysTheSameParticles) {
  auto run = [&] {
    // Both runs start from the same random state. The first system stays in the scene, but no
    // frame runs, so it takes no draws during the second run.
    Random::InitState(99);
    ParticleSystem* ps = Make();
    particles::Explosion(*ps);
    ps->Play();
    for (int i = 0; i < 10; ++i) ps->Simulate(1.f / 60.f);
    std::vector<Vec3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  auto a = run(), b = run();
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

TEST_F(Particles, SimulatesInLateUpdateWithGameTimeAndJoinsTheRegistry) {
  ParticleSystem* ps = Make();
  ps->Emit(1);
  auto& reg = world.engine().Get<RenderRegistry>();
  ASSERT_EQ(reg.particles.size(), 1u);
  world.Frames(30);
  EXPECT_NEAR(ps->particles()[0].age, 0.5f, 1e-4f);
  Time::SetTimeScale(0.f);
  world.Frames(30);
  EXPECT_NEAR(ps->particles()[0].age, 0.5f, 1e-4f) << "paused game time freezes effects";
  // The time scale is set through a static call, so it is put back and not left at zero.
  Time::SetTimeScale(1.f);
  ps->SetEnabled(false);
  EXPECT_TRUE(reg.particles.empty());
}

// Nobody sees the frames: the cycle still runs (an effect waiting for its end sees it end), but
// no particle is made, and the game's random draws are not touched.
TEST_F(Particles, WithoutVisualsTheCycleRunsButNoParticleIsMade) {
  world.engine().SetVisuals(false);
  ParticleSystem* ps = Make();
  ps->duration = 0.5f;
  ps->rateOverTime = 100.f;
  ps->bursts = {{0.f, 20}, {0.25f, 20}};
  // Notes the first draw after seed 3. The same seed is then set again, and getting this very
  // value at the end shows that the run drew nothing in between.
  const float next = [] {
    Random::InitState(3);
    return Random::value();
  }();
  Random::InitState(3);
  ps->Play();
  world.Frames(10);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0u);
  // 31 frames in all make about 0.517 s, just past the 0.5 s duration.
  world.Frames(21);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(Random::value(), next);
}

TEST(Curves, InterpolateBetweenKeysAndHoldBeyondThem) {
  Curve c{{{0.2f, 1.f}, {0.6f, 3.f}}};
  EXPECT_FLOAT_EQ(c.Evaluate(0.f), 1.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 2.f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.f), 3.f);
  EXPECT_FLOAT_EQ(c.Evaluate(std::nanf("")), 1.f);
  // An empty curve gives 1 and an empty gradient white, so as multipliers they leave size and
  // colour as they started.
  EXPECT_FLOAT_EQ(Curve{}.Evaluate(0.5f), 1.f);
  ColorGradient g = ColorGradient::Between(Vec4(0.f), Vec4(1.f));
  EXPECT_EQ(g.Evaluate(0.5f), Vec4(0.5f));
  EXPECT_EQ(ColorGradient{}.Evaluate(0.3f), Vec4(1.f));
}

}  // namespace
}  // namespace fc::test
