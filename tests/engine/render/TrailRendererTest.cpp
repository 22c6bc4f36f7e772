// Trails lay points as their object moves and forget them after `time` seconds.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestWorld.h"

namespace fc::test {
namespace {

class Trails : public ::testing::Test {
 protected:
  void SetUp() override {
    world.OpenScene();
    obj = GameObject::Create("Arrow");
    trail = obj->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
  }
  void MoveAndFrame(Vec3 p) {
    obj->transform().SetPosition(p);
    world.Frames(1);
  }
  TestWorld world;
  GameObject* obj = nullptr;
  TrailRenderer* trail = nullptr;
};

TEST_F(Trails, LaysAPointOnlyAfterMovingFarEnough) {
  MoveAndFrame({0.f, 0.f, 0.f});
  ASSERT_EQ(trail->points().size(), 1u);
  MoveAndFrame({0.05f, 0.f, 0.f});
  EXPECT_EQ(trail->points().size(), 1u) << "closer than minVertexDistance";
  MoveAndFrame({0.2f, 0.f, 0.f});
  EXPECT_EQ(trail->points().size(), 2u);
  EXPECT_EQ(trail->headPosition(), Vec3(0.2f, 0.f, 0.f));
}

TEST_F(Trails, PointsExpireAtTheirAge) {
  for (int i = 0; i < 60; ++i) MoveAndFrame({float(i), 0.f, 0.f});
  // 0.5 s at 60 frames a second: the 30 newest stay, the point exactly 0.5 s old is gone.
  EXPECT_EQ(trail->points().size(), 30u);
  for (const auto& p : trail->points()) EXPECT_LT(trail->AgeOf(p), 0.5f);
  EXPECT_FLOAT_EQ(trail->points().back().position.x, 59.f);
  // Standing still, the tail catches up with the head.
  world.Frames(31);
  EXPECT_LE(trail->points().size(), 1u);
}

TEST_F(Trails, NotEmittingLaysNothingAndOldPointsStillExpire) {
  MoveAndFrame({0.f, 0.f, 0.f});
  trail->emitting = false;
  for (int i = 1; i < 40; ++i) MoveAndFrame({float(i), 0.f, 0.f});
  EXPECT_TRUE(trail->points().empty());
}

TEST_F(Trails, ReenablingStartsAFreshTrail) {
  for (int i = 0; i < 5; ++i) MoveAndFrame({float(i), 0.f, 0.f});
  ASSERT_EQ(trail->points().size(), 5u);
  // Back to the pool, out again elsewhere: no streak from the old place.
  obj->SetActive(false);
  obj->transform().SetPosition({100.f, 0.f, 0.f});
  obj->SetActive(true);
  EXPECT_TRUE(trail->points().empty());
  world.Frames(1);
  ASSERT_EQ(trail->points().size(), 1u);
  EXPECT_EQ(trail->points().front().position, Vec3(100.f, 0.f, 0.f));
}

TEST_F(Trails, AZeroTimeKeepsNoPoints) {
  trail->time = 0.f;
  MoveAndFrame({1.f, 0.f, 0.f});
  EXPECT_TRUE(trail->points().empty());
}

}  // namespace
}  // namespace fc::test
