// The window's clock: uneven display frames spent in whole 1/60 s steps, the remainder carried to
// the next frame, bad frame times ignored, and a stall capped at the steps of 0.1 s.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FixedStep.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

constexpr double kStep = FixedStep::kStep;

TEST(FixedStep, FramesAreSpentInWholeStepsAndTheRemainderCarries) {
  struct Case {
    const char* name;
    std::vector<double> frames;
    std::vector<int> steps;  // due after each frame
  };
  const Case cases[] = {
      {"one step a frame", {kStep, kStep, kStep}, {1, 1, 1}},
      {"two frames a step (120 Hz)", {kStep / 2, kStep / 2, kStep / 2, kStep / 2}, {0, 1, 0, 1}},
      {"a 144 Hz display",
       std::vector<double>(12, 1.0 / 144.0),
       {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}},
      {"a 30 Hz display", {1.0 / 30.0, 1.0 / 30.0}, {2, 2}},
      {"uneven frames", {0.010, 0.010, 0.030, 0.001}, {0, 1, 2, 0}},
      {"a stall is capped", {2.0, kStep}, {FixedStep::kMaxStepsPerFrame, 1}},
      {"bad times count as none",
       {-1.0, std::nan(""), std::numeric_limits<double>::infinity(), 0.0, kStep},
       {0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedStep clock;
    std::vector<int> due;
    for (double f : c.frames) {
      due.push_back(clock.Add(f));
      EXPECT_GE(clock.pending(), 0.0);
      EXPECT_LT(clock.pending(), kStep);
    }
    EXPECT_EQ(due, c.steps);
  }
}

TEST(FixedStep, AStallDropsItsSurplusInsteadOfCatchingUpLater) {
  FixedStep clock;
  EXPECT_EQ(clock.Add(1.0), FixedStep::kMaxStepsPerFrame);
  EXPECT_EQ(clock.stepsDropped(), 60 - FixedStep::kMaxStepsPerFrame);
  // The frames after the stall are ordinary ones: nothing owed piles onto them.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(clock.Add(kStep), 1);
  EXPECT_EQ(clock.stepsDue(), FixedStep::kMaxStepsPerFrame + 10);
}

TEST(FixedStep, TheEngineAdvancesByFixedStepsOnly) {
  test::TestWorld world;
  std::vector<double> deltas;
  int id = world.engine().AddSystem(Phase::Render,
                                    [&] { deltas.push_back(world.engine().time().deltaTime); });
  FixedStep clock;
  int ran = 0;
  for (double f : {0.003, 0.05, 0.012, 0.0, 0.2}) ran += clock.Advance(world.engine(), f);
  world.engine().RemoveSystem(id);
  EXPECT_EQ(ran, 0 + 3 + 0 + 0 + FixedStep::kMaxStepsPerFrame);
  EXPECT_EQ(static_cast<int>(deltas.size()), ran);
  for (double d : deltas) EXPECT_DOUBLE_EQ(d, kStep);
}

}  // namespace
}  // namespace fc
