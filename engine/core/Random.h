// The engine's random source, one per engine (seed it once the engine exists). Integer ranges
// include the lower bound and exclude the upper one (equal bounds give that bound); float ranges
// include both ends. Seedable, so a run replays.
#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Math.h"

namespace fc {

class Random {
 public:
  static void InitState(uint64_t seed);
  static uint64_t seed();
  // [min, max); min when max == min; with max < min, a value in (max, min].
  static int Range(int min, int max);
  // [min, max], both ends reachable.
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();
  static std::mt19937_64& Engine();
};

// A second source, for what is only seen (particle sprays, a camera's shake): seeded together
// with Random, so a seeded run replays the same sparks, but drawn apart from it, so whether the
// sparks are computed at all (a headless run skips them) never changes what the game draws.
class VisualRandom {
 public:
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();
};

}  // namespace fc
