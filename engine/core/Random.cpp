#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace fc {

namespace {
// One source per engine, so two engines in one process draw independent, replayable sequences.
struct RandomSource : EngineService {
  static constexpr uint64_t kDefaultSeed = 5489u;
  RandomSource() = default;
  explicit RandomSource(fc::Engine&) {}
  uint64_t seed = kDefaultSeed;
  std::mt19937_64 gen{kDefaultSeed};
};

RandomSource& Source() { return EngineState<RandomSource>(); }
std::mt19937_64& Gen() { return Source().gen; }
}  // namespace

void Random::InitState(uint64_t seed) {
  Source().seed = seed;
  Gen().seed(seed);
}

uint64_t Random::seed() { return Source().seed; }

std::mt19937_64& Random::Engine() { return Gen(); }

int Random::Range(int min, int max) {
  if (min == max) return min;
  if (max < min) {
    // Mirror of the forward case: the upper argument is excluded, so (max, min].
    std::uniform_int_distribution<int64_t> d(int64_t(max) + 1, int64_t(min));
    return static_cast<int>(d(Gen()));
  }
  std::uniform_int_distribution<int64_t> d(int64_t(min), int64_t(max) - 1);
  return static_cast<int>(d(Gen()));
}

float Random::value() {
  // 24 bits over [0, 2^24] inclusive, so both 0 and 1 are reachable.
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  return static_cast<float>(d(Gen())) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
  float t = value();
  if (t >= 1.f) return max;
  return min + (max - min) * t;
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

}  // namespace fc
