// RotateTowards against the sums it stands for: the angle between the two rotations, then
// glm::slerp by the share of it allowed, normalized. It must give their values to the bit, so
// that walking agents turn as they always have.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace fc {
namespace {

Quat BySlerp(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = AngleBetween(from, to);
  if (angle < 1e-4f) return to;
  float t = std::min(1.f, maxDegrees / angle);
  return glm::normalize(glm::slerp(from, to, t));
}

bool SameBits(const Quat& a, const Quat& b) {
  return std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w) &&
         std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

TEST(RotateTowardsTest, GivesTheSlerpsValuesToTheBit) {
  // Headings all round, level and tilted, a hair apart up to opposite (the long way round, where
  // slerp turns the target over), with steps that stop short of the target and that reach it.
  std::vector<Quat> rotations;
  for (float yaw = -180.f; yaw <= 180.f; yaw += 7.3f) {
    rotations.push_back(
        LookRotation({std::sin(glm::radians(yaw)), 0.f, std::cos(glm::radians(yaw))}));
    rotations.push_back(Euler(25.f, yaw, -10.f));
  }
  const Quat level = LookRotation({0.3f, 0.f, 0.8f});
  for (float tiny : {1e-7f, 1e-6f, 1e-5f, 1e-4f, 1e-3f})
    rotations.push_back(LookRotation({0.3f + tiny, 0.f, 0.8f}));
  rotations.push_back(level);
  rotations.push_back(-level);  // the same rotation, its quaternion negated
  for (const Quat& from : rotations)
    for (const Quat& to : rotations)
      for (float step : {0.f, 0.01f, 2.f, 12.f, 90.f, 400.f}) {
        const Quat got = RotateTowards(from, to, step), want = BySlerp(from, to, step);
        ASSERT_TRUE(SameBits(got, want))
            << "from (" << from.w << ", " << from.x << ", " << from.y << ", " << from.z << ") to ("
            << to.w << ", " << to.x << ", " << to.y << ", " << to.z << ") by " << step;
      }
}

}  // namespace
}  // namespace fc
