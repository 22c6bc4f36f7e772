// Named events: a tree that answers an event sent by one of its own tasks, listeners on the
// Behavior and on tasks, arguments, and events used up once taken.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/engine/bt/BtTestSupport.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

using test::Calls;
using test::CodeTree;
using test::MakeScripted;

class EventTest : public test::BtWorld {};

// Succeeds while enemies are left; otherwise tells its tree "Complete" and fails.
class FindEnemy : public Conditional {
 public:
  const int* enemies = nullptr;

 protected:
  TaskStatus OnUpdate() override {
    if (*enemies > 0) return TaskStatus::Success;
    SendEvent("Complete");
    return TaskStatus::Failure;
  }
};

// Selector[ Sequence(LowerPriority)[ HasReceivedEvent "Complete", victory ],
//           Repeater(forever)[ Sequence[ steps ] ] ]: fight until "Complete", then celebrate.
std::unique_ptr<Task> FightUntilComplete(Calls* victory, std::vector<std::unique_ptr<Task>> steps) {
  auto root = std::make_unique<bt::Selector>();
  auto* onComplete = root->Add<bt::Sequence>();
  onComplete->abortType = AbortType::LowerPriority;
  onComplete->Add<bt::HasReceivedEvent>()->eventName = "Complete";
  onComplete->AddChild(MakeScripted("S", victory));
  auto* loop = root->Add<bt::Repeater>();
  loop->repeatForever = true;
  auto* step = loop->Add<bt::Sequence>();
  for (auto& t : steps) step->AddChild(std::move(t));
  return root;
}

TEST_F(EventTest, TreeAnswersTheEventItsTaskSends) {
  int enemies = 2;
  Calls& victory = NewCalls();
  Calls& fight = NewCalls();
  Behavior* b = Make(CodeTree([&] {
    std::vector<std::unique_ptr<Task>> steps;
    auto find = std::make_unique<FindEnemy>();
    find->enemies = &enemies;
    steps.push_back(std::move(find));
    steps.push_back(MakeScripted("S", &fight));
    return FightUntilComplete(&victory, std::move(steps));
  }));
  world.Frames(5);
  EXPECT_EQ(fight.updates, 5);
  EXPECT_EQ(victory.updates, 0);

  enemies = 0;
  world.Frames(1);  // the search fails and sends "Complete"
  EXPECT_EQ(victory.updates, 0);
  world.Frames(1);  // the waiting branch takes over
  EXPECT_EQ(victory.updates, 1);
  EXPECT_EQ(b->state(), Behavior::State::Completed);
  EXPECT_EQ(b->result(), TaskStatus::Success);
  world.Frames(3);
  EXPECT_EQ(fight.updates, 5);
}

TEST_F(EventTest, EventFromOutsideStopsTheRunningStepAtTheNextTick) {
  // The steps: ready, then walk (runs on). While nothing is heard the ticks go on inside the
  // loop; the event is heard at the next tick, before the step runs again, also across a pause.
  Calls& victory = NewCalls();
  Calls& ready = NewCalls();
  Calls& walk = NewCalls();
  Behavior* b = Make(CodeTree([&] {
    std::vector<std::unique_ptr<Task>> steps;
    steps.push_back(MakeScripted("S", &ready));
    steps.push_back(MakeScripted("R", &walk));
    return FightUntilComplete(&victory, std::move(steps));
  }));
  world.Frames(4);
  EXPECT_EQ(ready.updates, 1);
  EXPECT_EQ(walk.starts, 1);
  EXPECT_EQ(walk.updates, 4);

  b->DisableBehavior(true);
  b->SendEvent("Complete");
  world.Frames(2);  // paused: nothing runs
  EXPECT_EQ(walk.updates, 4);
  EXPECT_EQ(victory.updates, 0);

  b->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(walk.updates, 4);
  EXPECT_EQ(walk.ends, 1);  // aborted before it ran again
  EXPECT_EQ(victory.updates, 1);
  EXPECT_EQ(b->state(), Behavior::State::Completed);
}

TEST_F(EventTest, TheLoopHearsTheEventAfterARestartOrANewTree) {
  // Ticks that go on inside the loop must still notice each change above it: a stop and a new
  // start, or a new instance of the tree, and then the event.
  Calls& victory = NewCalls();
  Calls& walk = NewCalls();
  auto tree = CodeTree([&] {
    std::vector<std::unique_ptr<Task>> steps;
    steps.push_back(MakeScripted("R", &walk));
    return FightUntilComplete(&victory, std::move(steps));
  });
  Behavior* b = Make(tree);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"stopped and started again",
       [&] {
         b->DisableBehavior();
         b->EnableBehavior();
       }},
      {"given a new instance of the tree", [&] { b->SetTree(tree); }},
  };
  world.Frames(3);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    const int before = walk.updates;
    world.Frames(3);
    EXPECT_EQ(walk.updates, before + 3);
  }
  b->SendEvent("Complete");
  const int before = walk.updates;
  world.Frames(1);
  EXPECT_EQ(walk.updates, before);
  EXPECT_EQ(victory.updates, 1);
  EXPECT_EQ(b->state(), Behavior::State::Completed);
}

TEST_F(EventTest, ListenersGetTheArgumentsUntilRemoved) {
  Calls& idle = NewCalls();
  Behavior* b = Make(CodeTree([&] { return MakeScripted("R", &idle); }));
  GameObject* attacker = GameObject::Create("Attacker");
  std::vector<EventArgs> got;
  int id = b->RegisterEvent("Hit", [&](const EventArgs& args) { got.push_back(args); });
  int other = 0;
  b->RegisterEvent("Other", [&](const EventArgs&) { ++other; });

  b->SendEvent("Hit", 12, attacker, "sword");
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 3u);
  EXPECT_EQ(std::get<int>(got[0][0]), 12);
  EXPECT_EQ(std::get<Ref<GameObject>>(got[0][1]).Get(), attacker);
  EXPECT_EQ(std::get<std::string>(got[0][2]), "sword");
  EXPECT_EQ(other, 0);

  b->UnregisterEvent(id);
  b->SendEvent("Hit");
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(EventTest, HandlerMayRemoveListenersDuringTheEvent) {
  Calls& idle = NewCalls();
  Behavior* b = Make(CodeTree([&] { return MakeScripted("R", &idle); }));
  int first = 0, second = 0;
  int secondId = 0;
  b->RegisterEvent("E", [&](const EventArgs&) {
    ++first;
    b->UnregisterEvent(secondId);
  });
  secondId = b->RegisterEvent("E", [&](const EventArgs&) { ++second; });
  b->SendEvent("E");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

// Counts the events it hears through its own listener.
class Listening : public Action {
 public:
  int* heard = nullptr;

 protected:
  void OnAwake() override {
    RegisterEvent("Ping", [this](const EventArgs&) { ++*heard; });
  }
  TaskStatus OnUpdate() override { return TaskStatus::Running; }
};

TEST_F(EventTest, TaskListenersGoWithTheirTreeInstance) {
  int heard = 0;
  Behavior* b = Make(CodeTree([&] {
    auto t = std::make_unique<Listening>();
    t->heard = &heard;
    return t;
  }));
  world.Frames(1);
  b->SendEvent("Ping");
  EXPECT_EQ(heard, 1);
  Calls& other = NewCalls();
  b->SetTree(CodeTree([&] { return MakeScripted("R", &other); }));
  b->SendEvent("Ping");  // the old task is gone and hears nothing
  EXPECT_EQ(heard, 1);
}

TEST_F(EventTest, EventIsUsedUpWhenTaken) {
  Calls& reaction = NewCalls();
  Behavior* b = Make(CodeTree([&] {
    auto loop = std::make_unique<bt::Repeater>();
    loop->repeatForever = true;
    auto* seq = loop->Add<bt::Sequence>();
    seq->Add<bt::HasReceivedEvent>()->eventName = "Ping";
    seq->AddChild(MakeScripted("S", &reaction));
    return loop;
  }));
  world.Frames(2);
  b->SendEvent("Ping");
  world.Frames(4);
  EXPECT_EQ(reaction.updates, 1);
  b->SendEvent("Ping");
  b->SendEvent("Ping");  // not counted twice
  world.Frames(4);
  EXPECT_EQ(reaction.updates, 2);
}

}  // namespace
}  // namespace fc
