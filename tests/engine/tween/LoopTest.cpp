// Loops (restart, yoyo, incremental, endless), pausing and restarting, and scaled against
// unscaled time.
#include "tests/engine/tween/TweenTestSupport.h"

namespace fc::test {
namespace {

using LoopTest = TweenTest;

// Restart and Yoyo both read 5 in the middle of each loop and, as the third yoyo loop runs
// forward, both end on 10. Incremental adds 10 per loop, which gives 5, 15, 25 and an end of 30.
TEST_F(LoopTest, LoopTypesOverThreeLoops) {
  // A 1 s linear tween 0 → 10, sampled at 0.5 s steps.
  struct Case {
    LoopType type;
    std::vector<float> samples;  // at 0.5, 1.5, 2.5 s
    float end;
  };
  const Case cases[] = {
      {LoopType::Restart, {5, 5, 5}, 10},
      {LoopType::Yoyo, {5, 5, 5}, 10},
      {LoopType::Incremental, {5, 15, 25}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The previous case left the shared value on its end, and the expected samples assume a start
    // of 0.
    value = 0;
    int completes = 0;
    auto t = Linear(10.f, 1.f);
    t->SetLoops(3, c.type).OnComplete([&] { ++completes; });
    for (int i = 0; i < 3; ++i) {
      world.Frames(30);
      EXPECT_NEAR(value, c.samples[i], 1e-3) << "loop " << i;
      EXPECT_EQ(t->CompletedLoops(), i);
      world.Frames(30);
    }
    EXPECT_EQ(value, c.end);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(LoopTest, YoyoPlaysEveryOtherLoopBackwards) {
  auto t = Linear(10.f, 1.f);
  t->SetLoops(2, LoopType::Yoyo).SetEase(Ease::InQuad);
  world.Frames(15);
  // At 0.25 s the curve gives 0.25² = 0.0625.
  EXPECT_NEAR(value, 10.f * 0.0625f, 1e-3);  // forward on the curve
  world.Frames(60);                          // 1.25 s: going back, mirrored in time
  // At 1.25 s the second loop has 0.75 of its time left, so the curve gives 0.75² = 0.5625.
  // Mirroring the value instead of the time would give 1 - 0.0625 = 0.9375.
  EXPECT_NEAR(value, 10.f * 0.5625f, 1e-3);
  world.Frames(45);
  EXPECT_EQ(value, 0.f);  // an even number of yoyo loops ends where it began
  EXPECT_FALSE(t->IsActive());
}

TEST_F(LoopTest, EndlessLoopsNeverCompleteUntilKilled) {
  auto t = Linear(10.f, 0.5f);
  t->SetLoops(-1).OnComplete(Note("complete")).OnKill(Note("kill"));
  // 10.25 s of 0.5 s loops is 20.5 loops: 20 completed and the value half way, at 5.
  world.Seconds(10.25);
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_NEAR(value, 5.f, 1e-3);
  EXPECT_EQ(t->CompletedLoops(), 20);
  t->Kill();
  world.Frames(5);
  // A plain kill leaves the value where it stood and fires only the kill callback.
  EXPECT_NEAR(value, 5.f, 1e-3);
  EXPECT_EQ(events, std::vector<std::string>{"kill"});
}

TEST_F(LoopTest, CompletingAnEndlessTweenEndsTheLoopItIsIn) {
  auto t = Linear(10.f, 1.f);
  t->SetLoops(-1, LoopType::Yoyo).OnComplete(Note("complete"));
  world.Seconds(1.5);  // in the second, backward loop
  t->Complete();
  // The loop being played runs from 10 down to 0, so its end is 0, not the tween's target of 10.
  EXPECT_EQ(value, 0.f);
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
  EXPECT_FALSE(t->IsActive());
}

TEST_F(LoopTest, PausePlayAndRestart) {
  auto t = Linear(10.f, 1.f);
  // Without this the finished tween would be killed, and the Restart further down would be
  // refused.
  t->SetAutoKill(false).OnComplete(Note("complete"));
  world.Frames(30);
  t->Pause();
  EXPECT_FALSE(t->IsPlaying());
  world.Frames(30);
  EXPECT_NEAR(value, 5.f, 1e-3);
  t->Play();
  world.Frames(30);
  EXPECT_EQ(value, 10.f);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_TRUE(t->IsActive());  // kept: no auto-kill
  t->Restart();
  EXPECT_EQ(value, 0.f);  // back on its start value at once
  world.Frames(60);
  EXPECT_EQ(value, 10.f);
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "complete"}));
  t->Kill();
  t->Restart();  // refused once killed
  EXPECT_FALSE(t->IsActive());
}

TEST_F(LoopTest, IncrementalRotationKeepsTurning) {
  Quat q = QuatIdentity();
  auto t = TweenTo<Quat>([&] { return q; }, [&](Quat x) { q = x; }, Euler(0, 90, 0), 0.5f);
  t->SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  world.Seconds(1.25);  // half way through the third quarter turn
  // 1.25 s is 2.5 loops of 90 degrees, so 225.
  EXPECT_NEAR(AngleBetween(q, Euler(0, 225, 0)), 0.f, 0.1f);
  world.Seconds(0.25);
  EXPECT_NEAR(AngleBetween(q, Euler(0, 270, 0)), 0.f, 0.1f);
}

TEST_F(LoopTest, OnCompleteMayRestartItsOwnTween) {
  int completes = 0;
  auto t = Linear(10.f, 0.5f);
  t->OnComplete([&] {
    // The runs end at 0.5, 1.0 and 1.5 s. At 0.75 s the second run is half way, hence 5; the third
    // completion does not restart, so the tween is then killed as usual.
    if (++completes < 3) t->Restart();
  });
  world.Seconds(0.75);
  EXPECT_NEAR(value, 5.f, 1e-3);  // replaying, not auto-killed after the restart
  world.Seconds(0.75);
  EXPECT_EQ(completes, 3);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(LoopTest, UnscaledTweensMoveWhileTheTimeScaleIsZero) {
  float scaled = 0;
  auto a = TweenTo<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f);
  a->SetEase(Ease::Linear);
  auto b = Linear(1.f, 1.f);
  b->SetUnscaled(true);
  bool called = false;
  DelayedCall(
      0.5f, [&] { called = true; }, true);
  bool scaledCall = false;
  DelayedCall(0.5f, [&] { scaledCall = true; });

  // From here only b and the first delayed call, made with true as its last argument, still see
  // time pass.
  Time::SetTimeScale(0);
  world.Frames(30);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_NEAR(value, 0.5f, 1e-4);
  EXPECT_TRUE(called);
  EXPECT_FALSE(scaledCall);

  Time::SetTimeScale(0.5f);  // scaled time now runs at half speed
  // 60 frames are 1 s unscaled but 0.5 s scaled: a gets half way, the scaled call just reaches its
  // delay, and b, already half way, finishes.
  world.Frames(60);
  EXPECT_NEAR(scaled, 0.5f, 1e-4);
  EXPECT_TRUE(scaledCall);
  EXPECT_EQ(value, 1.f);
  EXPECT_TRUE(b->IsUnscaled());
  // SetUpdate(true) sets the same flag that SetUnscaled(true) does.
  EXPECT_TRUE(a->SetUpdate(true).IsUnscaled());
}

TEST_F(LoopTest, DelayedCallFiresOnceAfterItsDelayUnlessKilled) {
  int fired = 0;
  auto t = DelayedCall(1.f, [&] { ++fired; });
  // At 60 frames a second the 1 s delay ends on frame 60, so frame 59 is the last one without a
  // call.
  world.Frames(59);
  EXPECT_EQ(fired, 0);
  world.Frames(1);
  EXPECT_EQ(fired, 1);
  world.Frames(60);
  EXPECT_EQ(fired, 1);

  auto cancelled = DelayedCall(1.f, [&] { ++fired; });
  world.Frames(30);
  cancelled->Kill();
  world.Frames(60);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace fc::test
