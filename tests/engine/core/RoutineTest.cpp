// Waiting routines: waits on frames, game and real time, predicates, nesting, and their owners.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

class Host : public Component {};

struct RoutineFixture : ::testing::Test {
  void SetUp() override {
    world.OpenScene();
    obj = GameObject::Create("Host");
    host = obj->AddComponent<Host>();
  }
  test::TestWorld world;
  GameObject* obj = nullptr;
  Host* host = nullptr;
};

Routine Count(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}

Routine WaitGame(double s, int64_t* doneFrame) {
  co_await Seconds(s);
  *doneFrame = Time::frameCount();
}

Routine WaitReal(double s, int64_t* doneFrame) {
  co_await RealSeconds(s);
  *doneFrame = Time::frameCount();
}

TEST_F(RoutineFixture, RunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
  int n = 0;
  host->StartRoutine(Count(&n));
  EXPECT_EQ(n, 1);
  world.Frames(3);
  EXPECT_EQ(n, 4);
}

TEST_F(RoutineFixture, TimeScaleSpeedsGameWaitsButNotRealWaits) {
  Time::SetTimeScale(3);
  int64_t game = -1, real = -1;
  host->StartRoutine(WaitGame(2.0, &game));
  host->StartRoutine(WaitReal(2.0, &real));
  world.Frames(130);
  EXPECT_EQ(game, 40);   // 2 s of game time = 40 frames at 3×
  EXPECT_EQ(real, 120);  // 2 s of real time = 120 frames
}

// The engine skips its routine passes while no wait can end; a wait that ends sooner, started
// while a longer one is pending (at once, or from inside a resumed routine), still ends on time.
Routine WaitThenStart(Component* host, double s, double then, int64_t* doneFrame) {
  co_await Seconds(s);
  host->StartRoutine(WaitGame(then, doneFrame));
}

TEST_F(RoutineFixture, ShorterWaitsStartedLaterEndOnTime) {
  int64_t longWait = -1, shortWait = -1, chained = -1;
  host->StartRoutine(WaitGame(2.0, &longWait));
  world.Frames(10);
  host->StartRoutine(WaitGame(0.5, &shortWait));
  host->StartRoutine(WaitThenStart(host, 0.25, 0.25, &chained));
  world.Frames(130);
  EXPECT_EQ(shortWait, 40);  // 10 + 30 frames
  EXPECT_EQ(chained, 40);    // 10 + 15, then 15 more
  EXPECT_EQ(longWait, 120);
  EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(RoutineFixture, UntilEndOfFrameAndNesting) {
  bool flag = false;
  std::vector<std::string> order;
  auto child = [&]() -> Routine {
    order.push_back("child-start");
    co_await Until([&] { return flag; });
    order.push_back("child-end");
  };
  auto parent = [&]() -> Routine {
    order.push_back("parent-start");
    co_await child();
    order.push_back("parent-after-child");
    co_await EndOfFrame();
    order.push_back("end-of-frame");
  };
  host->StartRoutine(parent());
  world.Frames(5);
  EXPECT_EQ(order.size(), 2u);
  flag = true;
  world.Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"parent-start", "child-start", "child-end",
                                             "parent-after-child", "end-of-frame"}));
  EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(RoutineFixture, StoppedByHandleByDeactivationAndByDestruction) {
  int a = 0, b = 0, c = 0;
  RoutineHandle ha = host->StartRoutine(Count(&a));
  host->StopRoutine(ha);
  world.Frames(2);
  EXPECT_EQ(a, 1);

  host->StartRoutine(Count(&b));
  obj->SetActive(false);
  world.Frames(2);
  EXPECT_EQ(b, 1);
  obj->SetActive(true);
  // A routine cannot start on an inactive object; it starts again once active.
  world.Frames(1);
  EXPECT_EQ(b, 1);

  host->StartRoutine(Count(&c));
  GameObject::Destroy(obj);
  world.Frames(3);
  EXPECT_EQ(c, 2);  // the frame of the destroy still ran it once
  EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(RoutineFixture, RoutineThatDeactivatesItsOwnObjectIsSafe) {
  int after = 0;
  auto self = [&]() -> Routine {
    co_await NextFrame();
    obj->SetActive(false);
    co_await NextFrame();
    ++after;
  };
  host->StartRoutine(self());
  world.Frames(4);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(RoutineFixture, StartOnInactiveOwnerIsRefusedWithAWarning) {
  obj->SetActive(false);
  int n = 0;
  EXPECT_FALSE(host->StartRoutine(Count(&n)));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(world.log().Contains("is inactive"));
}

TEST_F(RoutineFixture, DelayedCallsOnGameAndRealTime) {
  int game = 0, real = 0;
  Time::SetTimeScale(0);
  host->Invoke([&] { ++game; }, 1.0);
  host->Invoke([&] { ++real; }, 1.0, true);
  world.Seconds(1.1);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1);
  world.Seconds(1.1);
  EXPECT_EQ(game, 1);
}

}  // namespace
}  // namespace fc
