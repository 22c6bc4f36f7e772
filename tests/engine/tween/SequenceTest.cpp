// Sequences: the timeline of append, join, insert, prepend, intervals and callbacks; loops; nested
// sequences; kill and complete; refusals; and a destroyed target inside.
#include "tests/engine/tween/TweenTestSupport.h"

namespace fc::test {
namespace {

// Plays sequences for a set time and checks the values and events they leave behind. The fixture's
// three floats are the things being tweened: Of wraps one of them in a tween that reads its start
// from the slot and writes back to it, so the slots show how far the sequence has got. Callbacks
// made by Note add their text to the shared events list, which is compared whole and so checks
// order as well as presence. Items have to be added before the world advances, because a sequence
// that has started refuses them.
class SequenceTest : public TweenTest {
 protected:
  // A linear float tween of one of the slots.
  TweenPtr Of(float& slot, float to, float duration) {
    // The lambdas hold a reference to the slot, so it must stay alive while the tween can still
    // run.
    auto t = TweenTo<float>([&slot] { return slot; }, [&slot](float v) { slot = v; }, to, duration);
    // Linear easing makes the expected numbers plain fractions of time, such as 0.25 s of a 1 s
    // tween giving a quarter of the way.
    t->SetEase(Ease::Linear);
    return t;
  }
  float a = 0, b = 0, c = 0;
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackLayOutTheTimeline) {
  auto s = Sequence();
  s->Append(Of(a, 1, 1))     // 0 .. 1
      .Append(Of(b, 1, 1))   // 1 .. 2
      .Join(Of(c, 1, 0.5f))  // 1 .. 1.5, with b
      .AppendInterval(0.5f)  // 2 .. 2.5
      .AppendCallback(Note("callback"));
  s->OnComplete(Note("complete"));
  // 1 + 1 + 0.5. The joined tween ends inside b's span and the callback takes no time, so neither
  // adds length.
  EXPECT_FLOAT_EQ(s->Duration(), 2.5f);

  world.Seconds(0.5);
  EXPECT_NEAR(a, 0.5f, 1e-4);
  EXPECT_EQ(b, 0.f);
  EXPECT_EQ(c, 0.f);
  world.Seconds(0.75);  // 1.25 s
  EXPECT_EQ(a, 1.f);
  // At 1.25 s both are 0.25 s in: a quarter of b's 1 s, but half of c's 0.5 s.
  EXPECT_NEAR(b, 0.25f, 1e-4);
  EXPECT_NEAR(c, 0.5f, 1e-4);
  world.Seconds(1.0);  // 2.25 s: in the interval
  EXPECT_EQ(b, 1.f);
  EXPECT_EQ(c, 1.f);
  EXPECT_TRUE(events.empty());
  world.Seconds(0.25);  // 2.5 s
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
  EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, InsertPrependAndCallbacksAtTheSameTimeKeepTheirOrder) {
  auto s = Sequence();
  auto first = Of(a, 1, 1);
  first->OnComplete(Note("a done"));
  // Prepend shifts what is already there: c takes 0 to 0.5, a 0.5 to 1.5, b 1 to 2, and the first
  // callback moves from 1 to 1.5. The callback at 0 is inserted after the shift, so it stays at 0.
  s->Append(first)
      .InsertCallback(1.f, Note("at 1 (second)"))
      .Insert(0.5f, Of(b, 1, 1))  // 0.5 .. 1.5
      .Prepend(Of(c, 1, 0.5f))    // everything moves back by 0.5
      .InsertCallback(0.f, Note("at 0"));
  EXPECT_FLOAT_EQ(s->Duration(), 2.f);
  world.Frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"at 0"});
  // Takes off the frame already run, so that exactly 0.5 s has passed: c has just ended and a is
  // about to start.
  world.Seconds(0.5 - 1.0 / 60);
  EXPECT_EQ(c, 1.f);
  EXPECT_EQ(a, 0.f);
  world.Seconds(1.0);  // 1.5 s: a ends (1.5), the callback at 1 + 0.5 fires after it
  EXPECT_EQ(a, 1.f);
  EXPECT_NEAR(b, 0.5f, 1e-4);
  EXPECT_EQ(events, (std::vector<std::string>{"at 0", "a done", "at 1 (second)"}));
  world.Seconds(0.5);
  EXPECT_EQ(b, 1.f);
  EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, TweensInsideAreDrivenByTheSequenceOnly) {
  auto inner = Of(a, 1, 1);
  inner->SetUnscaled(true);  // a sequence's children run on the sequence's time
  auto s = Sequence();
  s->Append(inner);
  s->Pause();
  world.Seconds(0.5);
  EXPECT_EQ(a, 0.f);
  // The child asked for unscaled time, so it would move here if its own setting counted inside a
  // sequence.
  Time::SetTimeScale(0);
  s->Play();
  world.Seconds(0.5);
  EXPECT_EQ(a, 0.f);
  Time::SetTimeScale(1);
  world.Seconds(0.5);
  EXPECT_NEAR(a, 0.5f, 1e-4);
  EXPECT_EQ(TweenManager::Current()->ActiveCount(), 1u);  // the sequence alone
  EXPECT_EQ(inner->Parent(), s.get());
  inner->Complete();  // refused: the sequence decides
  EXPECT_TRUE(world.log().Contains("completed by its sequence"));
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartValues) {
  // A flight and a pause, repeated forever, each round from the start.
  a = 2;
  int calls = 0;
  auto s = Sequence();
  s->Append(Of(a, 12, 1)).AppendInterval(0.5f).AppendCallback([&] { ++calls; });
  s->SetLoops(-1);
  world.Seconds(1.25);
  EXPECT_EQ(a, 12.f);
  world.Seconds(0.5);  // 1.75 s: 0.25 s into the second round
  // Rounds last 1.5 s. At 0.25 s into one, a quarter of the way from 2 to 12 is 4.5.
  EXPECT_NEAR(a, 4.5f, 1e-3);
  EXPECT_EQ(calls, 1);
  // Three whole rounds more: the same place in the round, and three more calls.
  world.Seconds(1.5 * 3);
  EXPECT_EQ(calls, 4);
  EXPECT_NEAR(a, 4.5f, 1e-3);
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsAndCallbacksFireGoingForward) {
  auto s = Sequence();
  s->Append(Of(a, 10, 1)).Append(Of(b, 10, 1)).InsertCallback(0.5f, Note("cb"));
  s->SetLoops(3, LoopType::Yoyo).OnComplete(Note("complete"));
  // The timeline is 2 s long and the second loop runs it backwards, so 2.5 s is position 1.5, half
  // way through b.
  world.Seconds(2.5);  // back through b
  EXPECT_EQ(a, 10.f);
  EXPECT_NEAR(b, 5.f, 1e-3);
  world.Seconds(1.0);  // 3.5 s: back through a
  EXPECT_NEAR(a, 5.f, 1e-3);
  EXPECT_EQ(b, 0.f);
  // The backward loop has reached the callback's place at 0.5 without firing it; the second "cb"
  // comes from the third, forward loop.
  EXPECT_EQ(events, std::vector<std::string>{"cb"});
  world.Seconds(2.5);  // forward again
  EXPECT_EQ(a, 10.f);
  EXPECT_EQ(b, 10.f);
  EXPECT_EQ(events, (std::vector<std::string>{"cb", "cb", "complete"}));
}

TEST_F(SequenceTest, NestedSequencesAndTweenDelaysAndLoops) {
  auto inner = Sequence();
  inner->Append(Of(a, 1, 0.5f)).Append(Of(b, 1, 0.5f));
  auto delayed = Of(c, 1, 0.25f);
  delayed->SetDelay(0.5f).SetLoops(2, LoopType::Yoyo);  // 0.5 delay + 2 × 0.25 = 1 s
  auto outer = Sequence();
  outer->Append(inner).Append(delayed).OnComplete(Note("complete"));
  // 1 s for inner and 1 s for the delayed tween. The delay counts once, not per loop, which would
  // make that tween 1.5 s.
  EXPECT_FLOAT_EQ(outer->Duration(), 2.f);
  world.Seconds(0.75);
  EXPECT_EQ(a, 1.f);
  EXPECT_NEAR(b, 0.5f, 1e-4);
  world.Seconds(0.75);  // 1.5 s: c's delay just ended
  EXPECT_EQ(c, 0.f);
  world.Seconds(0.25);
  EXPECT_EQ(c, 1.f);
  world.Seconds(0.25);
  EXPECT_EQ(c, 0.f);
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
}

TEST_F(SequenceTest, KillStopsEverythingAndKillCompleteRunsToTheEnd) {
  {
    auto child = Of(a, 1, 1);
    child->OnKill(Note("child kill")).OnComplete(Note("child complete"));
    auto s = Sequence();
    s->Append(child).AppendCallback(Note("callback"));
    s->OnKill(Note("kill")).OnComplete(Note("complete"));
    world.Seconds(0.5);
    s->Kill();
    world.Seconds(1);
    EXPECT_NEAR(a, 0.5f, 1e-4);
    // Kill reaches the children before the sequence's own callback runs, and neither completes.
    EXPECT_EQ(events, (std::vector<std::string>{"child kill", "kill"}));
    EXPECT_FALSE(child->IsActive());
  }
  events.clear();
  {
    a = 0;
    auto s = Sequence();
    s->Append(Of(a, 1, 1)).AppendCallback(Note("callback")).Append(Of(b, 3, 1));
    s->OnComplete(Note("complete"));
    world.Seconds(0.25);
    // From 0.25 s this passes over the rest of the timeline in order, so the callback between the
    // two tweens still fires before the completion.
    s->Kill(true);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 3.f);
    EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
  }
}

TEST_F(SequenceTest, CallbacksMayKillOrRestartTheirOwnSequence) {
  auto s = Sequence();
  s->AppendCallback(Note("first"))
      .AppendCallback([&] { s->Kill(); })
      .AppendCallback(Note("never"))
      .Append(Of(a, 1, 1));
  world.Seconds(2);
  EXPECT_EQ(events, std::vector<std::string>{"first"});
  EXPECT_EQ(a, 0.f);

  events.clear();
  int restarts = 0;
  auto r = Sequence();
  r->Append(Of(b, 1, 1)).AppendCallback([&] {
    events.push_back("end");
    // Only the first pass restarts. That pass never reports completion, so the events are "end" at
    // 1 s, then "end" and "complete" at 2 s.
    if (restarts++ == 0) r->Restart();
  });
  r->OnComplete(Note("complete"));
  world.Seconds(1);
  EXPECT_EQ(b, 0.f);  // restarted from its start values in the callback
  world.Seconds(1);
  EXPECT_EQ(b, 1.f);
  EXPECT_EQ(events, (std::vector<std::string>{"end", "end", "complete"}));
}

TEST_F(SequenceTest, RefusedAdditionsAreLoggedAndChangeNothing) {
  auto started = Of(a, 1, 1);
  // One frame is enough for the tween to count as started, which the first refusal depends on.
  world.Frames(1);
  auto s = Sequence();
  s->Append(started);  // already running on its own
  auto killed = Of(b, 1, 1);
  killed->Kill();
  s->Append(killed);
  s->Append(TweenPtr{});
  s->Append(s);  // itself
  auto other = Sequence();
  auto taken = Of(c, 1, 1);
  other->Append(taken);
  s->Join(taken);  // already in a sequence
  auto outer = Sequence();
  // This one is accepted, and it is what makes the next line a cycle: outer already holds s.
  outer->Append(s);
  s->Append(outer);  // would contain itself
  // All six attempts to add to s left it empty.
  EXPECT_EQ(s->ItemCount(), 0u);
  EXPECT_FLOAT_EQ(s->Duration(), 0.f);
  EXPECT_TRUE(world.log().Contains("Append on a sequence refused: the tween already started"));
  EXPECT_TRUE(world.log().Contains("refused: the tween was killed"));
  EXPECT_TRUE(world.log().Contains("refused: there is no tween"));
  EXPECT_TRUE(world.log().Contains("refused: a sequence cannot hold itself"));
  EXPECT_TRUE(world.log().Contains("refused: the tween is already in a sequence"));

  world.Frames(1);  // the empty one is done and gone; `other` runs
  s->AppendInterval(1);
  other->AppendInterval(1);
  EXPECT_TRUE(
      world.log().Contains("AppendInterval on a sequence refused: the sequence was killed"));
  EXPECT_TRUE(
      world.log().Contains("AppendInterval on a sequence refused: the sequence already started"));
  // Still only the 1 s of the tween it took; the refused interval added nothing.
  EXPECT_FLOAT_EQ(other->Duration(), 1.f);
  world.Seconds(1);
  EXPECT_NEAR(a, 1.f, 1e-4);  // the refused tween ran on its own
}

TEST_F(SequenceTest, EmptyAndInstantSequencesCompleteOnTheirFirstStep) {
  auto s = Sequence();
  s->AppendCallback(Note("cb")).OnComplete(Note("complete"));
  auto empty = Sequence();
  empty->OnComplete(Note("empty complete"));
  world.Frames(1);
  // With no length to play, both finish within one frame, in the order they were made.
  EXPECT_EQ(events, (std::vector<std::string>{"cb", "complete", "empty complete"}));
}

TEST_F(SequenceTest, DestroyedTargetInsideKillsTheSequenceSilently) {
  GameObject* g = GameObject::Create("Mover");
  auto s = Sequence();
  s->Append(Move(g, Vec3(1, 0, 0), 1.f)).Join(Of(a, 1, 1)).AppendCallback(Note("callback"));
  s->OnComplete(Note("complete")).OnKill(Note("kill"));
  world.Seconds(0.5);
  GameObject::Destroy(g);
  world.Seconds(1);
  EXPECT_FALSE(s->IsActive());
  // Losing a target does not fire the kill callback, unlike a call to Kill.
  EXPECT_TRUE(events.empty());
  // The joined tween has nothing to do with the destroyed object, yet it stops too, because the
  // whole sequence ends.
  EXPECT_LT(a, 1.f);
}

}  // namespace
}  // namespace fc::test
