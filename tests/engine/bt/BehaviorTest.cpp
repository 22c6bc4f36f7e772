// The Behavior component: ticking with the frame, enabling and disabling, pausing, restarting,
// per-instance task state, and stops or destruction from inside its own tick.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/engine/bt/BtTestSupport.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

using test::Calls;
using test::CodeTree;
using test::MakeScripted;

class BehaviorTest : public test::BtWorld {};

// Counts its own ticks in a member (task state) and shows them on the blackboard.
class TickCounter : public Action {
 public:
  SharedVariable<int> ticks{this};
  int mine = 0;

 protected:
  TaskStatus OnUpdate() override {
    ++mine;
    ticks = mine;
    return TaskStatus::Running;
  }
  void OnReset() override { mine = 0; }
};

std::shared_ptr<const BehaviorTreeAsset> CounterTree() {
  return CodeTree(
      [] {
        auto c = std::make_unique<TickCounter>();
        c->ticks.Bind("Ticks");
        return c;
      },
      {{"Ticks", 0}});
}

TEST_F(BehaviorTest, TicksOncePerFrameFromTheFirstFrame) {
  Behavior* b = Make(CounterTree());
  EXPECT_EQ(b->state(), Behavior::State::Inactive);
  world.Frames(1);
  EXPECT_EQ(b->state(), Behavior::State::Running);
  EXPECT_EQ(b->GetVariable<int>("Ticks"), 1);
  world.Frames(4);
  EXPECT_EQ(b->GetVariable<int>("Ticks"), 5);
}

TEST_F(BehaviorTest, EachBehaviorHasItsOwnTaskState) {
  auto tree = CounterTree();
  Behavior* a = Make(tree, "A");
  Behavior* b = Make(tree, "B");
  world.Frames(3);
  b->SetEnabled(false);
  world.Frames(2);
  EXPECT_EQ(a->GetVariable<int>("Ticks"), 5);
  EXPECT_EQ(b->GetVariable<int>("Ticks"), 3);
  EXPECT_NE(a->rootTask(), b->rootTask());
  EXPECT_EQ(static_cast<TickCounter*>(a->rootTask())->mine, 5);
}

TEST_F(BehaviorTest, DisabledOrInactiveBehaviorIsNotTicked) {
  Calls& calls = NewCalls();
  auto tree = CodeTree([&] { return MakeScripted("R", &calls); });
  Behavior* b = Make(tree);
  world.Frames(2);
  EXPECT_EQ(calls.updates, 2);

  b->SetEnabled(false);
  world.Frames(3);
  EXPECT_EQ(calls.updates, 2);
  EXPECT_EQ(calls.ends, 1);  // stopping ends the running task
  EXPECT_EQ(calls.completes, 1);
  EXPECT_EQ(b->state(), Behavior::State::Inactive);

  // Enabled again, it starts from the top with its tasks reset.
  b->SetEnabled(true);
  world.Frames(1);
  EXPECT_EQ(calls.updates, 3);
  EXPECT_EQ(calls.starts, 2);
  EXPECT_EQ(calls.resets, 1);

  b->gameObject()->SetActive(false);
  world.Frames(3);
  EXPECT_EQ(calls.updates, 3);
}

TEST_F(BehaviorTest, PauseWhenDisabledResumesWhereItWas) {
  Calls& calls = NewCalls();
  Behavior* b = Make(CodeTree([&] { return MakeScripted("R", &calls); }));
  b->pauseWhenDisabled = true;
  world.Frames(2);
  b->SetEnabled(false);
  EXPECT_EQ(b->state(), Behavior::State::Paused);
  world.Frames(2);
  b->SetEnabled(true);
  world.Frames(1);
  EXPECT_EQ(calls.updates, 3);
  EXPECT_EQ(calls.starts, 1);
  EXPECT_EQ(calls.ends, 0);
}

TEST_F(BehaviorTest, StartWhenEnabledOffWaitsForEnableBehavior) {
  Calls& calls = NewCalls();
  GameObject* g = GameObject::Create("U");
  auto* b = g->AddComponent<Behavior>();
  b->startWhenEnabled = false;
  b->SetTree(CodeTree([&] { return MakeScripted("R", &calls); }));
  world.Frames(2);
  EXPECT_EQ(calls.updates, 0);
  b->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(calls.updates, 1);
}

TEST_F(BehaviorTest, CompletionReportsTheResultOnceAndCanRestart) {
  Calls& calls = NewCalls();
  Behavior* b = Make(CodeTree([&] { return MakeScripted("RS", &calls); }));
  b->OnBehaviorEnd = [this](Behavior& self) { ends.push_back(self.result()); };
  world.Frames(5);
  EXPECT_EQ(b->state(), Behavior::State::Completed);
  EXPECT_EQ(ends, std::vector<TaskStatus>{TaskStatus::Success});
  EXPECT_EQ(calls.updates, 2);
  EXPECT_EQ(calls.completes, 1);

  Calls& again = NewCalls();
  Behavior* r = Make(CodeTree([&] { return MakeScripted("S", &again); }), "R");
  r->restartWhenComplete = true;
  world.Frames(4);
  // One run a frame: completing never starts the next run within the same frame.
  EXPECT_EQ(again.updates, 4);
  EXPECT_EQ(again.resets, 4);  // reset for each next run, the one after frame 4 included
  EXPECT_EQ(r->state(), Behavior::State::Running);
}

TEST_F(BehaviorTest, EnabledWithoutTreeWarnsAndStartsWhenGivenOne) {
  GameObject* g = GameObject::Create("Empty");
  auto* b = g->AddComponent<Behavior>();
  world.Frames(2);
  EXPECT_EQ(b->state(), Behavior::State::Inactive);
  EXPECT_TRUE(world.log().Contains("\"Empty\" has no tree to run"));
  Calls& calls = NewCalls();
  b->SetTree(CodeTree([&] { return MakeScripted("R", &calls); }));
  world.Frames(1);
  EXPECT_EQ(calls.updates, 1);

  // Stopped on purpose, a new tree waits for EnableBehavior.
  b->DisableBehavior();
  Calls& later = NewCalls();
  b->SetTree(CodeTree([&] { return MakeScripted("R", &later); }));
  world.Frames(1);
  EXPECT_EQ(later.updates, 0);
}

TEST_F(BehaviorTest, WaitCountsGameTime) {
  for (double scale : {1.0, 2.0}) {
    Time::SetTimeScale(static_cast<float>(scale));
    Behavior* b = Make(CodeTree([] {
      auto w = std::make_unique<bt::Wait>();
      w->duration = 0.5f;
      return w;
    }));
    int frames = 0;
    while (b->state() != Behavior::State::Completed && frames < 100) {
      world.Frames(1);
      ++frames;
    }
    // Started at the first frame, done when 0.5 s of game time have passed since.
    EXPECT_EQ(frames, 1 + static_cast<int>(30 / scale)) << "time scale " << scale;
  }
}

TEST_F(BehaviorTest, SetTreeWhileRunningSwapsTheTree) {
  Calls& first = NewCalls();
  Calls& second = NewCalls();
  Behavior* b = Make(CodeTree([&] { return MakeScripted("R", &first); }));
  world.Frames(2);
  b->SetTree(CodeTree([&] { return MakeScripted("R", &second); }));
  world.Frames(1);
  EXPECT_EQ(first.ends, 1);
  EXPECT_EQ(first.updates, 2);
  EXPECT_EQ(second.updates, 1);
}

// Runs `fn` on its Behavior when ticked, then succeeds.
class Hook : public Action {
 public:
  std::function<void(Task&)> fn;

 protected:
  TaskStatus OnUpdate() override {
    if (fn) fn(*this);
    return TaskStatus::Success;
  }
};

// Sequence[ Hook(fn), after ] inside Sequence[...] so ancestors are running when fn runs.
std::shared_ptr<const BehaviorTreeAsset> HookTree(std::function<void(Task&)> fn, Calls* after,
                                                  Calls* running) {
  return CodeTree([=] {
    auto root = std::make_unique<bt::Parallel>();
    root->AddChild(MakeScripted("R", running));
    auto* seq = root->Add<bt::Sequence>();
    seq->Add<Hook>()->fn = fn;
    seq->AddChild(MakeScripted("S", after));
    return root;
  });
}

TEST_F(BehaviorTest, StopAskedFromInsideTheTickRunsNoFurtherTask) {
  Calls& after = NewCalls();
  Calls& running = NewCalls();
  Behavior* b = Make(HookTree([](Task& t) { t.owner()->DisableBehavior(); }, &after, &running));
  b->OnBehaviorEnd = [this](Behavior& self) { ends.push_back(self.result()); };
  world.Frames(3);
  EXPECT_EQ(after.updates, 0);
  EXPECT_EQ(running.updates, 1);
  EXPECT_EQ(running.ends, 1);
  EXPECT_EQ(ends, std::vector<TaskStatus>{TaskStatus::Failure});
  EXPECT_EQ(b->state(), Behavior::State::Inactive);
}

TEST_F(BehaviorTest, PauseAskedFromInsideTheTickKeepsTheAnswer) {
  Calls& after = NewCalls();
  Calls& running = NewCalls();
  int hookRuns = 0;
  Behavior* b = Make(HookTree(
      [&](Task& t) {
        ++hookRuns;
        t.owner()->DisableBehavior(true);
      },
      &after, &running));
  world.Frames(2);
  EXPECT_EQ(b->state(), Behavior::State::Paused);
  EXPECT_EQ(after.updates, 0);
  b->EnableBehavior();
  world.Frames(1);
  // Resumed, the hook's Success is used as it was: the hook does not run again.
  EXPECT_EQ(hookRuns, 1);
  EXPECT_EQ(after.updates, 1);
}

TEST_F(BehaviorTest, OwnerDestroyedMidTickIsSafe) {
  // Deferred: the tick finishes, the object goes at the end of the frame and its tasks end.
  Calls& after = NewCalls();
  Calls& running = NewCalls();
  Behavior* b =
      Make(HookTree([](Task& t) { GameObject::Destroy(t.gameObject()); }, &after, &running));
  Ref<GameObject> g(b->gameObject());
  world.Frames(1);
  EXPECT_FALSE(g);
  EXPECT_EQ(after.updates, 1);
  EXPECT_EQ(running.ends, 1);
  world.Frames(2);
  EXPECT_EQ(running.updates, 1);

  // At once: nothing more runs and nothing touches the gone object.
  Calls& after2 = NewCalls();
  Calls& running2 = NewCalls();
  Behavior* b2 = Make(
      HookTree([](Task& t) { GameObject::DestroyImmediate(t.gameObject()); }, &after2, &running2),
      "Now");
  Ref<GameObject> g2(b2->gameObject());
  world.Frames(2);
  EXPECT_FALSE(g2);
  EXPECT_EQ(after2.updates, 0);
  EXPECT_EQ(running2.updates, 1);
}

TEST_F(BehaviorTest, DestroyingTheObjectEndsTheRunningTasks) {
  Calls& calls = NewCalls();
  Behavior* b = Make(CodeTree([&] { return MakeScripted("R", &calls); }));
  b->OnBehaviorEnd = [this](Behavior& self) { ends.push_back(self.result()); };
  world.Frames(1);
  GameObject::Destroy(b->gameObject());
  world.Frames(1);
  EXPECT_EQ(calls.ends, 1);
  EXPECT_EQ(calls.completes, 1);
  EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace fc
