// The level look rotation against the general one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/math/Math.h"

namespace fc {
namespace {

TEST(LevelLookRotation, TurnsAsTheGeneralLookRotationDoes) {
  // Along the axes and either side of them (where the larger part of the quaternion changes
  // between its cosine and its sine), half-way round, short and long offsets, and a spread of
  // turns: the same rotation with the same sign, and forward turned onto the offset.
  std::vector<Vec3> offsets = {{0, 0, 1},       {0, 0, -1},      {1, 0, 0},       {-1, 0, 0},
                               {1e-4f, 0, 1},   {-1e-4f, 0, -1}, {1, 0, 1e-4f},   {-1, 0, -1e-4f},
                               {1e-3f, 0, 0},   {0, 0, 2e-6f},   {300, 0, -400},  {-1, 0, 1e-9f},
                               {-1, 0, -1e-9f}, {1, 0, -1e-9f},  {-1, 0, -1e-7f}, {-1, 0, 1e-7f}};
  std::mt19937 rng(1225);
  std::uniform_real_distribution<float> angle(-3.2f, 3.2f), length(1e-3f, 50.f);
  for (int i = 0; i < 5000; ++i) {
    const float t = angle(rng), s = length(rng);
    offsets.push_back({s * std::sin(t), 0.f, s * std::cos(t)});
  }
  for (const Vec3& d : offsets) {
    SCOPED_TRACE(testing::Message() << "offset (" << d.x << ", 0, " << d.z << ")");
    const Quat level = LevelLookRotation(d);
    const Quat general = LookRotation(glm::normalize(d));
    EXPECT_NEAR(level.w, general.w, 2e-6f);
    EXPECT_NEAR(level.x, general.x, 2e-6f);
    EXPECT_NEAR(level.y, general.y, 2e-6f);
    EXPECT_NEAR(level.z, general.z, 2e-6f);
    EXPECT_NEAR(glm::length(level), 1.f, 2e-6f);
    const Vec3 along = level * kForward, want = glm::normalize(d);
    EXPECT_NEAR(along.x, want.x, 2e-6f);
    EXPECT_NEAR(along.y, 0.f, 2e-6f);
    EXPECT_NEAR(along.z, want.z, 2e-6f);
  }
}

}  // namespace
}  // namespace fc
