// The manager: kill, pause and find by target; destroyed targets; callbacks that kill or start
// tweens mid-update; no engine; engine shutdown; release of what callbacks hold.
#include "tests/engine/tween/TweenTestSupport.h"

namespace fc::test {
namespace {

class ManagerTest : public TweenTest {
 protected:
  GameObject* g = GameObject::Create("G");
  GameObject* other = GameObject::Create("Other");
};

TEST_F(ManagerTest, KillTweensOfStopsOnlyThatTargetsTweens) {
  auto move = Move(g, Vec3(10, 0, 0), 1.f);
  auto scale = Scale(g, 2.f, 1.f);
  auto keep = Move(other, Vec3(10, 0, 0), 1.f);
  move->OnKill(Note("kill")).OnComplete(Note("complete"));
  world.Frames(30);
  EXPECT_TRUE(IsTweening(g));
  EXPECT_EQ(KillTweensOf(g), 2);
  EXPECT_FALSE(IsTweening(g));
  EXPECT_TRUE(IsTweening(other));
  const Vec3 at = g->transform().position();
  world.Frames(60);
  EXPECT_EQ(g->transform().position(), at);
  EXPECT_EQ(events, std::vector<std::string>{"kill"});
  EXPECT_EQ(other->transform().position(), Vec3(10, 0, 0));
  EXPECT_EQ(KillTweensOf(nullptr), 0);
}

TEST_F(ManagerTest, KillTweensOfWithCompleteJumpsToTheEnd) {
  Move(g, Vec3(10, 0, 0), 1.f)->OnComplete(Note("complete")).OnKill(Note("kill"));
  // Made this frame and not yet run: found as well.
  EXPECT_EQ(KillTweensOf(g, true), 1);
  EXPECT_EQ(g->transform().position(), Vec3(10, 0, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(ManagerTest, PauseAndPlayByTargetAndIsTweening) {
  auto t = Move(g, Vec3(10, 0, 0), 1.f);
  t->SetEase(Ease::Linear);
  EXPECT_TRUE(IsTweening(g));
  EXPECT_FALSE(IsTweening(other));
  EXPECT_EQ(PauseTweensOf(g), 1);
  world.Frames(30);
  EXPECT_EQ(g->transform().position().x, 0.f);
  EXPECT_TRUE(IsTweening(g));  // paused still counts
  EXPECT_EQ(PlayTweensOf(g), 1);
  world.Frames(60);
  EXPECT_FALSE(IsTweening(g));
  EXPECT_EQ(g->transform().position().x, 10.f);
}

TEST_F(ManagerTest, DestroyedTargetEndsItsTweensSilently) {
  auto t = Move(g, Vec3(10, 0, 0), 1.f);
  t->OnComplete(Note("complete")).OnKill(Note("kill")).OnUpdate(Note("update"));
  world.Frames(10);
  events.clear();
  GameObject::Destroy(g);
  world.Frames(120);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(t->Target(), nullptr);
  // The destroy lands at the end of the frame: that frame still updates, then nothing.
  EXPECT_LE(events.size(), 1u);
  for (auto& e : events) EXPECT_EQ(e, "update");
  EXPECT_FALSE(IsTweening(g));
  EXPECT_EQ(TweenManager::Current()->ActiveCount(), 0u);
}

TEST_F(ManagerTest, TargetDestroyedImmediatelyByAnEarlierTweenIsNotTouched) {
  // The first tween's callback destroys the object at once; the second, on that object, runs
  // later in the same phase and must not touch it.
  GameObject* victim = GameObject::Create("Victim");
  Linear(1.f, 1.f)->OnUpdate([&] {
    if (victim) GameObject::DestroyImmediate(victim), victim = nullptr;
  });
  auto t = Move(victim, Vec3(1, 0, 0), 1.f);
  t->OnUpdate(Note("update"));
  auto s = Sequence();
  s->Append(Scale(victim, 2.f, 1.f)).OnUpdate(Note("sequence update"));
  world.Frames(3);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(s->IsActive());
}

TEST_F(ManagerTest, CallbacksMayKillAndStartTweensDuringTheUpdate) {
  float x = 0, y = 0;
  TweenPtr later;
  TweenPtr started;
  auto earlier = Linear(1.f, 1.f);
  // Kills a tween that comes after it in this very phase: that one does not move this frame.
  earlier->OnUpdate([&] {
    if (value >= 0.5f && later->IsActive()) later->Kill();
  });
  later = TweenTo<float>([&] { return x; }, [&](float v) { x = v; }, 1.f, 1.f);
  later->SetEase(Ease::Linear);
  // Kills itself on its last frame (no completion) and starts another.
  auto self = TweenTo<float>([&] { return y; }, [&](float v) { y = v; }, 1.f, 0.25f);
  self->OnUpdate([&] {
    if (y == 1.f) {
      self->Kill();
      started = Linear(0.f, 0.5f);
    }
  });
  self->OnComplete(Note("self complete"));
  world.Frames(30);
  EXPECT_NEAR(x, 29.f / 60, 1e-4);  // stopped one frame short of the half
  EXPECT_FALSE(later->IsActive());
  EXPECT_FALSE(self->IsActive());
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(started);
  EXPECT_TRUE(started->IsActive());

  // KillAll from inside a callback stops everything, the caller included.
  Linear(5.f, 1.f)->OnUpdate([] { KillAll(); });
  world.Frames(2);
  EXPECT_EQ(TweenManager::Current()->ActiveCount(), 0u);
}

TEST_F(ManagerTest, KilledTweensLetGoOfWhatTheirCallbacksHold) {
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  auto t = Linear(1.f, 1.f);
  t->OnComplete([held] { (void)held; });
  // A callback holding its own tween: a cycle, broken when the tween is removed.
  t->OnUpdate([t] { (void)t; });
  held.reset();
  world.Frames(5);
  EXPECT_FALSE(watch.expired());
  t->Kill();
  world.Frames(1);
  EXPECT_TRUE(watch.expired());
}

TEST_F(ManagerTest, EngineShutdownRunsNoCallbacks) {
  TweenPtr t;
  std::vector<std::string> seen;
  {
    TestWorld inner;
    inner.OpenScene();
    GameObject* obj = GameObject::Create("Inner");
    t = Move(obj, Vec3(1), 1.f);
    t->OnKill([&] { seen.push_back("kill"); }).OnComplete([&] { seen.push_back("complete"); });
    DelayedCall(0.1f, [&] { seen.push_back("call"); });
    inner.Frames(1);
  }
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(t->IsActive());
  // The outer world's manager is untouched.
  auto u = Linear(1.f, 1.f);
  world.Frames(60);
  EXPECT_EQ(value, 1.f);
}

TEST(TweenWithoutEngineTest, IsLoggedAndInert) {
  ASSERT_EQ(Engine::Current(), nullptr);
  auto sink = std::make_shared<MemorySink>();
  Log::AddSink(sink);
  float v = 0;
  auto t = TweenTo<float>([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
  auto d = DelayedCall(0.f, [&] { v = 2; });
  auto s = Sequence();
  s->Append(t);  // refused: killed
  t->Complete();
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(d->IsActive());
  EXPECT_EQ(v, 0.f);
  EXPECT_TRUE(sink->Contains("Tween: no engine is running; the tween does nothing"));
  EXPECT_EQ(KillTweensOf(nullptr), 0);
  EXPECT_FALSE(IsTweening(nullptr));
  Log::RemoveSink(sink);
}

}  // namespace
}  // namespace fc::test
