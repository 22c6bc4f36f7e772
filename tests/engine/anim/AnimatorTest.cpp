// The Animator: numeric conditions, transitions from any state, and bad names refused.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

TEST(AnimatorController, NumericConditionsAndAnyStateTransitions) {
  test::TestWorld world;
  world.OpenScene();
  auto c = std::make_shared<AnimatorController>("Gauge");
  c->AddFloat("Speed").AddInt("Mode", 1).AddTrigger("Reset");
  c->AddState("Slow");
  c->AddState("Fast");
  c->AddState("Special", 0.5f, false);
  c->AddState("Start", 1.f);
  c->SetDefaultState("Slow");
  c->AddTransition("Slow", "Fast").Greater("Speed", 2.f);
  c->AddTransition("Fast", "Slow").Less("Speed", 1.f);
  c->AddTransition("Slow", "Special").Equals("Mode", 3);
  c->AddTransition("Special", "Slow").NotEqual("Mode", 3).ExitTime(1);
  c->AddAnyStateTransition("Start").If("Reset");
  auto* a = GameObject::Create("G")->AddComponent<Animator>();
  a->SetController(c);
  auto state = [&] { return a->GetCurrentStateInfo().name; };
  EXPECT_EQ(state(), "Slow");
  EXPECT_EQ(a->GetInteger("Mode"), 1);

  a->SetFloat("Speed", 2.f);
  world.Frames(1);
  EXPECT_EQ(state(), "Slow");  // not greater yet
  a->SetFloat("Speed", 2.5f);
  world.Frames(1);
  EXPECT_EQ(state(), "Fast");
  a->SetFloat("Speed", 0.5f);
  world.Frames(1);
  EXPECT_EQ(state(), "Slow");

  a->SetInteger("Mode", 3);
  world.Frames(1);
  EXPECT_EQ(state(), "Special");
  a->SetInteger("Mode", 0);
  world.Frames(10);
  EXPECT_EQ(state(), "Special");  // waits for its exit time
  world.Frames(20);
  EXPECT_EQ(state(), "Slow");

  a->SetTrigger("Reset");
  world.Frames(1);
  EXPECT_EQ(state(), "Start");
  a->SetTrigger("Reset");
  world.Frames(1);
  EXPECT_EQ(state(), "Start");
  EXPECT_TRUE(
      a->GetBool("Reset"));  // not taken: an any-state transition does not restart its own target
}

// Frames where no transition holds are followed by one where a later exit time, a changed value
// or a new entry into the state lets one through on that very frame.
TEST(AnimatorController, AFrameWithNoTransitionDoesNotHideTheNextOne) {
  test::TestWorld world;
  world.OpenScene();
  auto c = std::make_shared<AnimatorController>("Waits");
  c->AddBool("X").AddTrigger("Go");
  c->AddState("A", 1.f);  // one second a play: a frame is 1/60 of normalized time
  c->AddState("B");
  c->AddState("C");
  c->SetDefaultState("A");
  c->AddTransition("A", "B").If("X").ExitTime(0.25f);
  c->AddTransition("A", "C").ExitTime(0.5f);
  c->AddTransition("B", "A").If("Go");
  auto* a = GameObject::Create("G")->AddComponent<Animator>();
  a->SetController(c);
  auto state = [&] { return a->GetCurrentStateInfo().name; };

  world.Frames(20);  // past the first exit time, X still false
  EXPECT_EQ(state(), "A");
  a->SetBool("X", false);  // the same value: nothing to see
  world.Frames(1);
  EXPECT_EQ(state(), "A");
  a->SetBool("X", true);
  world.Frames(1);
  EXPECT_EQ(state(), "B");

  a->SetTrigger("Go");
  world.Frames(1);
  EXPECT_EQ(state(), "A");
  a->SetBool("X", false);
  world.Frames(29);  // t = 29/60: the exit time to C not reached
  EXPECT_EQ(state(), "A");
  world.Frames(1);  // t = 30/60
  EXPECT_EQ(state(), "C");

  a->Play("A", 0.1f);
  world.Frames(1);
  EXPECT_EQ(state(), "A");
  a->Play("A", 0.9f);  // entered again past its exit times
  world.Frames(1);
  EXPECT_EQ(state(), "C");
}

// A controller already handed to an Animator may still gain states and transitions: they count.
TEST(AnimatorController, TransitionsAddedAfterTheControllerWasSetAreTaken) {
  test::TestWorld world;
  world.OpenScene();
  auto c = std::make_shared<AnimatorController>("Grown");
  c->AddBool("Go").AddBool("Back");
  c->AddState("A");
  auto* a = GameObject::Create("G")->AddComponent<Animator>();
  a->SetController(c);
  c->AddState("B");
  c->AddTransition("A", "B").If("Go");
  a->SetBool("Go", true);
  world.Frames(1);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "B");
  c->AddAnyStateTransition("A").If("Back");
  a->SetBool("Back", true);
  world.Frames(1);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "A");
}

// In a state that only a changed value can leave, an Animator stops advancing frame by frame:
// its time still reads as played, a new speed counts from the next frame, a disabled one stands
// still, and a changed value is taken on the very next frame.
TEST(AnimatorController, AnAnimatorAtRestKeepsItsTimeAndWakesOnAChange) {
  test::TestWorld world;
  world.OpenScene();
  auto c = std::make_shared<AnimatorController>("Rest");
  c->AddBool("Go");
  c->AddState("Idle", 2.f);  // two seconds a play: a frame is 1/120 of normalized time
  c->AddState("Run");
  c->AddTransition("Idle", "Run").If("Go");
  auto* a = GameObject::Create("G")->AddComponent<Animator>();
  a->SetController(c);
  auto time = [&] { return a->GetCurrentStateInfo().normalizedTime; };

  world.Frames(60);
  EXPECT_NEAR(time(), 0.5f, 1e-5f);
  a->speed = 2.f;
  world.Frames(30);
  EXPECT_NEAR(time(), 1.f, 1e-5f);
  a->SetEnabled(false);
  world.Frames(60);
  EXPECT_NEAR(time(), 1.f, 1e-5f);
  a->SetEnabled(true);
  a->speed = 1.f;
  world.Frames(30);
  EXPECT_NEAR(time(), 1.25f, 1e-5f);
  a->SetBool("Go", false);  // the value it has: no change
  world.Frames(1);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Idle");
  a->SetBool("Go", true);
  world.Frames(1);
  EXPECT_EQ(a->GetCurrentStateInfo().name, "Run");
  EXPECT_FLOAT_EQ(time(), 0.f);
}

TEST(AnimatorController, BadNamesAreLoggedAndChangeNothing) {
  test::TestWorld world;
  world.OpenScene();
  auto c = std::make_shared<AnimatorController>("C");
  c->AddBool("On").AddBool("On");
  c->AddState("A");
  c->AddTransition("A", "Nowhere").If("On");
  c->AddTransition("A", "A").If("Missing");
  c->AddTransition("A", "A").Greater("On", 1);
  EXPECT_TRUE(world.log().Contains("already has a parameter \"On\""));
  EXPECT_TRUE(world.log().Contains("names a missing state"));
  EXPECT_TRUE(world.log().Contains("the missing parameter \"Missing\""));
  EXPECT_TRUE(world.log().Contains("parameter \"On\" cannot be tested that way"));
  EXPECT_EQ(c->parameters().size(), 1u);

  auto* a = GameObject::Create("G")->AddComponent<Animator>();
  a->SetController(c);
  a->SetBool("On", true);
  world.Frames(3);  // none of the broken transitions is taken
  EXPECT_EQ(a->GetCurrentStateInfo().name, "A");
  EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().normalizedTime, 3.f / 60.f);

  a->SetTrigger("Nope");
  a->SetFloat("On", 1.f);
  a->Play("Nowhere");
  EXPECT_EQ(a->GetCurrentStateInfo().name, "A");
  EXPECT_TRUE(world.log().Contains("parameter \"Nope\" does not exist"));
  EXPECT_TRUE(world.log().Contains("parameter \"On\" is a bool, not a float"));
  EXPECT_TRUE(world.log().Contains("state \"Nowhere\" does not exist"));

  // Without a controller nothing plays and nothing breaks.
  auto* empty = GameObject::Create("E")->AddComponent<Animator>();
  world.Frames(1);
  EXPECT_EQ(empty->GetCurrentStateInfo().name, "");
  EXPECT_FALSE(empty->GetBool("On"));
}

}  // namespace
}  // namespace fc
