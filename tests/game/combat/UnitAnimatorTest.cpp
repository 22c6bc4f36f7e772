// The unit animation controller played by the Animator: parameters and transitions (triggers
// consumed once, attack back to idle at its end, a final death), events at normalized times,
// and time: frame time, the time scale, speeds.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "src/combat/UnitAnimator.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

using namespace fc;

// Drives a unit's animation controller through a world stepped frame by frame and checks which
// state it is in. Each test sets parameters or calls Play, runs a number of frames, then reads the
// current state; most transitions need a frame to be taken. The fixture also logs each state entry
// in a shared list, which tells a state that was held from one that was left and entered again.
// Frame counts rest on 60 frames a second, so the 0.5 s attack takes 30. The last suite reuses the
// fixture to run that attack under different clocks.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.OpenScene();
    UnitControllerDesc desc;
    desc.attackLength = 0.5f;  // 30 frames
    desc.movingLength = 1.f;   // 60 frames
    anim = GameObject::Create("Unit")->AddComponent<Animator>();
    // Hooked up before SetController, which enters the default state at once: the first test finds
    // "Idle" in the list before it has run a frame.
    anim->onStateEnter = [this](const AnimatorStateInfo& s) { entered.push_back(s.name); };
    anim->SetController(MakeUnitController(desc));
  }
  std::string State() const { return anim->GetCurrentStateInfo().name; }

  test::TestWorld world;
  Animator* anim = nullptr;
  std::vector<std::string> entered;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndFollowsTheBool) {
  EXPECT_EQ(entered, std::vector<std::string>{"Idle"});
  EXPECT_TRUE(anim->GetCurrentStateInfo().IsName("Idle"));
  anim->SetBool("IsMoving", true);
  world.Frames(1);
  EXPECT_EQ(State(), "Moving");
  EXPECT_TRUE(anim->GetBool("IsMoving"));
  world.Frames(5);
  EXPECT_EQ(State(), "Moving");  // no restart while the bool stays true
  // The hash of a name reaches the same parameter as the name itself, which was used to set it
  // above.
  anim->SetBool(Animator::StringToHash("IsMoving"), false);
  world.Frames(1);
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Moving", "Idle"}));
}

TEST_F(AnimatorTest, AttackTriggerIsConsumedOnceAndReturnsToIdleAtItsEnd) {
  anim->SetTrigger("Attack");
  anim->SetTrigger("Attack");  // set twice before it is taken: still one attack
  world.Frames(1);
  EXPECT_EQ(State(), "Attack");
  EXPECT_FALSE(anim->GetBool("Attack"));  // consumed by the transition
  EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().length, 0.5f);

  // The frame that takes the trigger enters the state at time 0, so 29 more bring it to 29/30 and
  // the 30th ends it.
  world.Frames(29);
  EXPECT_EQ(State(), "Attack");
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 29.0 / 30.0, 1e-4);
  world.Frames(1);
  EXPECT_EQ(State(), "Idle");
  // A trigger left over from the double set would start a second attack within these 60 frames.
  world.Frames(60);
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(std::count(entered.begin(), entered.end(), "Attack"), 1);
}

TEST_F(AnimatorTest, TriggerSetDuringAnAttackWaitsForIdle) {
  anim->SetTrigger("Attack");
  world.Frames(10);
  anim->SetTrigger("Attack");
  // Of the first 10 frames one enters the attack and 9 play it; 21 more make 30. The frame that
  // ends the attack does not also take the waiting trigger.
  world.Frames(21);  // 30 frames after it began: back to idle
  EXPECT_EQ(State(), "Idle");
  world.Frames(1);  // where the waiting trigger is taken
  EXPECT_EQ(State(), "Attack");
  EXPECT_EQ(std::count(entered.begin(), entered.end(), "Attack"), 2);
  anim->SetTrigger("Attack");
  anim->ResetTrigger("Attack");
  // The attack begun above ends by frame 30. Without the reset a new one would start on frame 31
  // and still be running at frame 40.
  world.Frames(40);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, DieIsFinalAndIgnoresLaterParameters) {
  anim->SetBool("IsMoving", true);
  world.Frames(1);
  anim->SetTrigger("Die");
  anim->SetTrigger("Win");  // the same frame: dying wins
  world.Frames(1);
  EXPECT_EQ(State(), "Die");
  // None of these may leave the state, and the repeated "Die" may not enter it again, which the
  // count of 1 checks.
  anim->SetTrigger("Attack");
  anim->SetTrigger("Win");
  anim->SetBool("IsMoving", false);
  anim->SetTrigger("Die");
  world.Frames(120);
  EXPECT_EQ(State(), "Die");
  EXPECT_EQ(std::count(entered.begin(), entered.end(), "Die"), 1);
  EXPECT_GT(anim->GetCurrentStateInfo().normalizedTime, 1.f);  // holds its last pose
  // Only Play leaves it.
  anim->Play("Idle");
  // Play takes effect at once; no frame is run before this check.
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, WinFromAnyStateAndBoolParametersForDieAndWin) {
  anim->SetTrigger("Attack");
  world.Frames(5);
  // Set 4 frames into a 30-frame attack: winning cuts it short instead of waiting for its end.
  anim->SetTrigger("Win");
  world.Frames(1);
  EXPECT_EQ(State(), "Win");
  world.Frames(120);
  EXPECT_EQ(State(), "Win");  // loops without restarting
  EXPECT_EQ(std::count(entered.begin(), entered.end(), "Win"), 1);

  // The game's own names and bool parameters.
  UnitControllerDesc desc;
  // Only the parameter names change. The states are still called "Moving" and "Die", as the checks
  // below show.
  desc.movingParameter = "Moving";
  desc.attackParameter = "Attacking";
  desc.dieParameter = "Die";
  desc.dieIsBool = true;
  auto* other = GameObject::Create("Other")->AddComponent<Animator>();
  other->SetController(MakeUnitController(desc));
  other->SetBool("Moving", true);
  world.Frames(1);
  EXPECT_TRUE(other->GetCurrentStateInfo().IsName("Moving"));
  other->SetBool("Die", true);
  world.Frames(1);
  EXPECT_TRUE(other->GetCurrentStateInfo().IsName("Die"));
  world.Frames(10);
  EXPECT_TRUE(
      other->GetCurrentStateInfo().IsName("Die"));  // a bool that stays true does not restart it
}

TEST_F(AnimatorTest, EventsFireOncePerLoopAtTheirTime) {
  int steps = 0, strikes = 0, starts = 0;
  // The second argument is a fraction of the state's length: 0.5 of the 60-frame loop is frame 30,
  // 0.4 of the 30-frame attack is frame 12.
  anim->AddEvent("Moving", 0.5f, [&] { ++steps; });
  anim->AddEvent("Moving", 0.f, [&] { ++starts; });
  anim->AddEvent("Attack", 0.4f, [&] { ++strikes; });
  anim->SetBool("IsMoving", true);
  world.Frames(1);  // entered: the event at 0 fires
  EXPECT_EQ(starts, 1);
  world.Frames(29);
  EXPECT_EQ(steps, 0);
  world.Frames(1);  // half of the 1 s loop
  EXPECT_EQ(steps, 1);
  world.Frames(60);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(starts, 2);  // the loop came round once
  // 180 frames take the loop from frame 90 to 270: starts at 120, 180 and 240, steps at 150, 210
  // and 270, so three more of each.
  world.Seconds(3);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(starts, 5);

  // A state that plays once fires once per play.
  anim->SetTrigger("Attack");
  world.Frames(1);
  world.Frames(11);
  EXPECT_EQ(strikes, 0);
  world.Frames(1);  // 12 of 30 frames: 0.4
  EXPECT_EQ(strikes, 1);
  world.Frames(60);
  EXPECT_EQ(strikes, 1);
}

TEST_F(AnimatorTest, EventThatChangesStateStopsTheOldStatesEvents) {
  int later = 0;
  int id = anim->AddEvent("Attack", 0.2f, [&] { anim->Play("Win"); });
  // Due at the same moment as the event above but added after it, so it comes second and finds the
  // state already changed.
  anim->AddEvent("Attack", 0.2f, [&] { ++later; });
  anim->SetTrigger("Attack");
  // One frame to enter and 6 to play: 6/30 is 0.2.
  world.Frames(7);
  EXPECT_EQ(State(), "Win");
  EXPECT_EQ(later, 0);

  // With the first event gone the second one fires, so it was the change of state that held it
  // back before.
  anim->RemoveEvent(id);
  anim->Play("Attack");
  world.Frames(7);
  EXPECT_EQ(later, 1);
}

TEST_F(AnimatorTest, DestroyedFromItsOwnEventIsSafe) {
  anim->AddEvent("Attack", 0.2f, [&] { GameObject::DestroyImmediate(anim->gameObject()); });
  anim->AddEvent("Attack", 0.2f, [&] { ADD_FAILURE() << "ran after its animator was destroyed"; });
  // The Ref reads as false once its object is destroyed, so the end can be checked without
  // touching the raw pointer.
  Ref<Animator> ref(anim);
  anim->SetTrigger("Attack");
  world.Frames(10);
  EXPECT_FALSE(ref);
}

struct ClockCase {
  const char* name;
  double timeScale;
  float speed;
  bool unscaled;
  // Counted after the frame that enters the attack: 30 divided by the time scale and the speed, so
  // speed 3 gives 10. With unscaled time the scale drops out.
  int framesToIdle;  // -1: never within 120 frames
};

class AnimatorClock : public AnimatorTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(AnimatorClock, AttackLengthFollowsTimeScaleAndSpeed) {
  const ClockCase& c = GetParam();
  Time::SetTimeScale(static_cast<float>(c.timeScale));
  anim->speed = c.speed;
  anim->useUnscaledTime = c.unscaled;
  anim->SetTrigger("Attack");
  // Entering the state needs no passing time: the attack begins even at time scale 0 or a negative
  // speed.
  world.Frames(1);
  ASSERT_EQ(State(), "Attack");
  int frames = 0;
  // The cap is twice the longest finite case, 60 frames, and ends the loop for the cases that
  // never reach idle.
  while (State() == "Attack" && frames < 120) {
    world.Frames(1);
    ++frames;
  }
  if (c.framesToIdle < 0) {
    EXPECT_EQ(State(), "Attack");
  } else {
    EXPECT_EQ(frames, c.framesToIdle);
  }
}

// The last argument names each test after its row, so the row names must be unique and hold only
// characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(Time, AnimatorClock,
                         ::testing::Values(ClockCase{"Normal", 1, 1, false, 30},
                                           ClockCase{"DoubleGameSpeed", 2, 1, false, 15},
                                           ClockCase{"HalfGameSpeed", 0.5, 1, false, 60},
                                           ClockCase{"Paused", 0, 1, false, -1},
                                           ClockCase{"UnscaledIgnoresTheScale", 0, 1, true, 30},
                                           ClockCase{"AnimatorSpeed", 1, 3, false, 10},
                                           ClockCase{"NegativeSpeedHolds", 1, -1, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
