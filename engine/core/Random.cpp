/*
 * Draws random numbers from two Mersenne Twister streams held per engine, one for the game and one
 * for visuals. The range, value and shape methods of both classes pick their stream and hand it to
 * the shared helpers here, so both follow the same rules. InitState restarts both streams from one
 * seed. A draw advances only its own stream, so a replay needs the same draws in the same order.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace fc {

namespace {
// One source per engine, so two engines in one process draw independent, replayable sequences.
struct RandomSource : EngineService {
  static constexpr uint64_t kDefaultSeed = 5489u;
  RandomSource() = default;
  explicit RandomSource(fc::Engine&) {}
  // The visual stream's seed is the game's, mixed so the two sequences are unrelated.
  static uint64_t VisualSeed(uint64_t seed) { return seed ^ 0x9e3779b97f4a7c15ull; }
  uint64_t seed = kDefaultSeed;
  std::mt19937_64 gen{kDefaultSeed};
  std::mt19937_64 visual{VisualSeed(kDefaultSeed)};
};

RandomSource& Source() { return EngineState<RandomSource>(); }
std::mt19937_64& Gen() { return Source().gen; }
std::mt19937_64& VisualGen() { return Source().visual; }

int RangeOf(std::mt19937_64& gen, int min, int max) {
  // Equal bounds return without a draw, so the stream does not advance; the range below would
  // otherwise be [min, min - 1], which the distribution does not allow.
  if (min == max) return min;
  // Bounds 5 and 2 draw from 3 to 5, while 2 and 5 draw from 2 to 4.
  if (max < min) {
    // Mirror of the forward case: the upper argument is excluded, so (max, min].
    std::uniform_int_distribution<int64_t> d(int64_t(max) + 1, int64_t(min));
    return static_cast<int>(d(gen));
  }
  std::uniform_int_distribution<int64_t> d(int64_t(min), int64_t(max) - 1);
  return static_cast<int>(d(gen));
}

float ValueOf(std::mt19937_64& gen) {
  // 24 bits over [0, 2^24] inclusive, so both 0 and 1 are reachable.
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  // A float holds integers up to 2^24 exactly, so the division loses nothing: a draw of 2^23 gives
  // 0.5.
  return static_cast<float>(d(gen)) / static_cast<float>(1u << 24);
}

float RangeOf(std::mt19937_64& gen, float min, float max) {
  float t = ValueOf(gen);
  // The upper bound is returned as given, because min + (max - min) can round to a neighbouring
  // float.
  if (t >= 1.f) return max;
  return min + (max - min) * t;
}

// Retries points in the cube until one lies in the ball, which keeps the spread even. Roughly half
// are accepted, so the number of draws varies from call to call.
Vec3 InsideUnitSphere(std::mt19937_64& gen) {
  for (;;) {
    Vec3 p{RangeOf(gen, -1.f, 1.f), RangeOf(gen, -1.f, 1.f), RangeOf(gen, -1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec2 InsideUnitCircle(std::mt19937_64& gen) {
  for (;;) {
    Vec2 p{RangeOf(gen, -1.f, 1.f), RangeOf(gen, -1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}
}  // namespace

void Random::InitState(uint64_t seed) {
  RandomSource& source = Source();
  source.seed = seed;
  source.gen.seed(seed);
  source.visual.seed(RandomSource::VisualSeed(seed));
}

uint64_t Random::seed() { return Source().seed; }

// Draws taken directly from this generator advance the same stream as the other Random methods.
std::mt19937_64& Random::Engine() { return Gen(); }

int Random::Range(int min, int max) { return RangeOf(Gen(), min, max); }
float Random::value() { return ValueOf(Gen()); }
float Random::Range(float min, float max) { return RangeOf(Gen(), min, max); }
Vec3 Random::insideUnitSphere() { return InsideUnitSphere(Gen()); }
Vec2 Random::insideUnitCircle() { return InsideUnitCircle(Gen()); }

int VisualRandom::Range(int min, int max) { return RangeOf(VisualGen(), min, max); }
float VisualRandom::value() { return ValueOf(VisualGen()); }
float VisualRandom::Range(float min, float max) { return RangeOf(VisualGen(), min, max); }
Vec3 VisualRandom::insideUnitSphere() { return InsideUnitSphere(VisualGen()); }
Vec2 VisualRandom::insideUnitCircle() { return InsideUnitCircle(VisualGen()); }

}  // namespace fc
