// Value tweens: ends and midpoints of each value type, 64-bit precision, relative and From, zero
// durations, delays, the order of the last frame's callbacks and when new tweens start.
#include <cstdint>
#include <limits>

#include "tests/engine/tween/TweenTestSupport.h"

namespace fc::test {
namespace {

using ValueTweenTest = TweenTest;

TEST_F(ValueTweenTest, FloatRunsThroughItsMidpointToItsEndAndCompletesOnce) {
  int completes = 0;
  auto t = Linear(10.f, 1.f);
  t->OnComplete([&] { ++completes; });
  world.Frames(30);
  EXPECT_NEAR(value, 5.f, 1e-4);
  EXPECT_TRUE(t->IsPlaying());
  world.Frames(30);  // exactly 1 s: done on this frame, not the next
  EXPECT_EQ(value, 10.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->IsActive());
  world.Frames(10);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(value, 10.f);
}

TEST_F(ValueTweenTest, DefaultEaseIsOutQuad) {
  auto t = TweenTo<float>([this] { return value; }, [this](float v) { value = v; }, 1.f, 1.f);
  EXPECT_EQ(t->GetEase(), Ease::OutQuad);
  world.Frames(30);
  EXPECT_NEAR(value, 0.75f, 1e-4);
}

TEST_F(ValueTweenTest, EasedTweensHitTheCurveAndLandOnTheEnd) {
  for (Ease e : {Ease::InQuad, Ease::OutBack, Ease::OutBounce, Ease::InOutElastic, Ease::InFlash}) {
    SCOPED_TRACE(EaseName(e));
    value = 2.f;
    auto t = Linear(6.f, 1.f);
    t->SetEase(e);
    world.Frames(15);
    EXPECT_NEAR(value, 2.f + 4.f * static_cast<float>(EaseValue(e, 0.25)), 1e-4);
    world.Frames(45);
    EXPECT_EQ(value, 6.f);
  }
}

TEST_F(ValueTweenTest, Int64KeepsFullPrecision) {
  struct Case {
    int64_t from, to;
  };
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  const Case cases[] = {
      {0, 9'000'000'000'000'000},
      {9'000'000'000'000'007, 3},
      {kMin + 1, kMax - 1},  // a span wider than int64 itself
      {kMax - 10, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    int64_t got = c.from;
    std::vector<int64_t> seen;
    auto t = TweenValue(c.from, c.to, 1.f, [&](int64_t v) {
      got = v;
      seen.push_back(v);
    });
    t->SetEase(Ease::Linear);
    world.Frames(30);
    long double mid = (static_cast<long double>(c.from) + static_cast<long double>(c.to)) / 2;
    // Half way, to a few units: the frame times sum to 0.5 s only to double precision, which on
    // the widest span is a thousand or so.
    long double span = std::abs(static_cast<long double>(c.to) - static_cast<long double>(c.from));
    EXPECT_LE(std::abs(static_cast<long double>(got) - mid), std::max(4.0L, span * 1e-15L));
    world.Frames(30);
    EXPECT_EQ(got, c.to);
    for (size_t i = 1; i < seen.size(); ++i) {
      if (c.to > c.from)
        EXPECT_GE(seen[i], seen[i - 1]);
      else
        EXPECT_LE(seen[i], seen[i - 1]);
    }
  }
}

TEST_F(ValueTweenTest, Int64OvershootStopsAtTheEndsOfTheRange) {
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t got = 0;
  int64_t highest = 0;
  auto t = TweenValue(int64_t{0}, kMax, 1.f, [&](int64_t v) {
    got = v;
    highest = std::max(highest, v);
  });
  t->SetEase(Ease::OutBack);  // would go past the end
  world.Frames(45);
  EXPECT_EQ(highest, kMax);  // held at the top, not wrapped round to negative
  world.Frames(15);
  EXPECT_EQ(got, kMax);
}

TEST_F(ValueTweenTest, OtherTypesBlendAndEndExactly) {
  double d = 1;
  Vec2 v2{0.f};
  Vec4 colour{1.f, 1.f, 1.f, 0.f};
  Quat q = QuatIdentity();
  const Quat qEnd = Euler(0, 90, 0);
  TweenTo<double>([&] { return d; }, [&](double x) { d = x; }, 3.0, 1.f)->SetEase(Ease::Linear);
  TweenTo<Vec2>([&] { return v2; }, [&](Vec2 x) { v2 = x; }, Vec2(10, -10), 1.f)
      ->SetEase(Ease::Linear);
  TweenTo<Vec4>([&] { return colour; }, [&](Vec4 x) { colour = x; }, Vec4(0, 0.5f, 1, 1), 1.f)
      ->SetEase(Ease::Linear);
  TweenTo<Quat>([&] { return q; }, [&](Quat x) { q = x; }, qEnd, 1.f)->SetEase(Ease::Linear);
  world.Frames(30);
  EXPECT_NEAR(d, 2.0, 1e-9);
  EXPECT_NEAR(v2.x, 5.f, 1e-4);
  EXPECT_NEAR(v2.y, -5.f, 1e-4);
  EXPECT_NEAR(colour.a, 0.5f, 1e-4);
  EXPECT_NEAR(colour.g, 0.75f, 1e-4);
  EXPECT_NEAR(AngleBetween(q, QuatIdentity()), 45.f, 0.01f);  // slerp: half the angle
  world.Frames(30);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(v2, Vec2(10, -10));
  EXPECT_EQ(colour, Vec4(0, 0.5f, 1, 1));
  EXPECT_EQ(q, qEnd);
}

TEST_F(ValueTweenTest, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
  auto t = Linear(10.f, 1.f);
  t->SetDelay(0.5f);
  value = 4.f;  // changed after making, before the delay ends
  world.Frames(30);
  EXPECT_EQ(value, 4.f);
  world.Frames(30);
  EXPECT_NEAR(value, 7.f, 1e-4);
}

TEST_F(ValueTweenTest, RelativeEndIsAnOffsetFromTheStart) {
  value = 3.f;
  Linear(2.f, 1.f)->SetRelative();
  world.Frames(60);
  EXPECT_EQ(value, 5.f);
}

TEST_F(ValueTweenTest, FromJumpsToTheGivenValueAndRunsBackToTheCurrentOne) {
  value = 1.f;
  auto t = Linear(9.f, 1.f);
  t->SetDelay(1.f).From();
  EXPECT_EQ(value, 9.f);  // at once, though delayed
  world.Frames(90);
  EXPECT_NEAR(value, 5.f, 1e-4);
  world.Frames(30);
  EXPECT_EQ(value, 1.f);

  // Relative: from current + offset.
  value = 1.f;
  Linear(2.f, 1.f)->SetRelative().From();
  EXPECT_EQ(value, 3.f);
  world.Frames(60);
  EXPECT_EQ(value, 1.f);
}

TEST_F(ValueTweenTest, ZeroDurationJumpsToTheEndOnItsFirstStep) {
  for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
    value = 0;
    events.clear();
    auto t = Linear(7.f, bad);
    t->OnComplete(Note("complete"));
    EXPECT_EQ(value, 0.f);  // nothing before the tween phase
    world.Frames(1);
    EXPECT_EQ(value, 7.f);
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(ValueTweenTest, LastFrameRunsSetterThenUpdateThenCompleteThenKill) {
  auto t = TweenTo<float>([this] { return value; },
                          [this](float v) {
                            value = v;
                            if (v == 1.f) events.push_back("set end");
                          },
                          1.f, 0.5f);
  t->OnUpdate([this] {
     if (value == 1.f) events.push_back("update");
   })
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  world.Frames(30);
  EXPECT_EQ(events, (std::vector<std::string>{"set end", "update", "complete", "kill"}));
  EXPECT_EQ(TweenManager::Current()->ActiveCount(), 0u);
}

TEST_F(ValueTweenTest, DelayCountsWholeFramesExactly) {
  // 0.5 s delay + 1 s: complete on frame 90, not 89 nor 91, despite sums of 1/60.
  int setCalls = 0;
  bool done = false;
  auto t =
      TweenTo<float>([this] { return value; }, [&](float v) { value = v, ++setCalls; }, 1.f, 1.f);
  t->SetDelay(0.5f).OnComplete([&] { done = true; });
  world.Frames(30);
  EXPECT_EQ(setCalls, 1);  // the delay ended on frame 30: the start value is applied
  EXPECT_EQ(value, 0.f);
  world.Frames(59);
  EXPECT_FALSE(done);
  world.Frames(1);
  EXPECT_TRUE(done);
  EXPECT_NEAR(t->Elapsed(), 1.f, 1e-5);
}

// A component that makes a tween in its Update, before the tween phase of the same frame.
class MakesTweenInUpdate : public Component {
 public:
  TweenPtr made;
  float value = 0;

 protected:
  void Update() override {
    if (!made)
      made = TweenTo<float>([this] { return value; }, [this](float v) { value = v; }, 1.f, 1.f);
  }
};

TEST_F(ValueTweenTest, NewTweensStartAtTheNextTweenPhase) {
  // Made between frames: the next frame's delta moves it.
  auto a = Linear(1.f, 1.f);
  world.Frames(1);
  EXPECT_NEAR(a->Elapsed(), 1.f / 60, 1e-6);

  // Made in Update: the same frame's tween phase moves it.
  auto* c = GameObject::Create("Maker")->AddComponent<MakesTweenInUpdate>();
  world.Frames(2);  // Start runs on the first frame, then Update
  ASSERT_TRUE(c->made);
  EXPECT_NEAR(c->made->Elapsed(), 2.f / 60, 1e-6);

  // Made by a callback during the tween phase: it waits for the next frame.
  TweenPtr second;
  float other = 0;
  Linear(2.f, 0.5f)->OnComplete([&] {
    second = TweenTo<float>([&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f);
  });
  world.Frames(30);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Elapsed(), 0.f);
  world.Frames(1);
  EXPECT_NEAR(second->Elapsed(), 1.f / 60, 1e-6);
}

TEST_F(ValueTweenTest, MissingGetterOrSetterGivesAnInertTween) {
  bool called = false;
  auto t = TweenTo<float>(
      nullptr, [&](float) { called = true; }, 1.f, 1.f);
  auto u = TweenValue(0.f, 1.f, 1.f, nullptr);
  auto v = TweenTo<float>(
      static_cast<Object*>(nullptr), [] { return 0.f; }, [&](float) { called = true; }, 1.f, 1.f);
  t->SetEase(Ease::InQuad).SetDelay(1).OnComplete([&] { called = true; });  // chaining stays safe
  world.Frames(120);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(u->IsActive());
  EXPECT_FALSE(v->IsActive());
  EXPECT_FALSE(called);
  EXPECT_TRUE(world.log().Contains("Tween: TweenTo needs a getter and a setter"));
  EXPECT_TRUE(world.log().Contains("Tween: TweenTo on a null target"));
}

}  // namespace
}  // namespace fc::test
