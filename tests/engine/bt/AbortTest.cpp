// Conditional aborts: a condition that changes stops the branch it guards or the lower-priority
// branch running after it, and only when the change matters.
#include <gtest/gtest.h>

#include "tests/engine/bt/BtTestSupport.h"

namespace fc {
namespace {

using test::Calls;
using test::Flag;
using test::MakeScripted;

// Selector[ Sequence(abort)[ condA, condB, attack ], patrol (runs forever) ]
struct GuardTree {
  explicit GuardTree(AbortType abort, bool withSecondCondition = false) {
    auto* guard = root.Add<bt::Sequence>();
    guard->abortType = abort;
    guard->Add<Flag>(&a, &evaluationsA);
    if (withSecondCondition) guard->Add<Flag>(&b);
    guard->AddChild(MakeScripted("S", &attack));
    root.AddChild(MakeScripted("R", &patrol));
  }
  bt::Selector root;
  bool a = false;
  bool b = true;
  int evaluationsA = 0;
  Calls attack, patrol;
};

TEST(ConditionalAbort, LowerPriorityStopsTheRunningBranchWhenTheConditionTurns) {
  GuardTree t(AbortType::LowerPriority);
  EXPECT_EQ(t.root.Tick(), TaskStatus::Running);
  EXPECT_EQ(t.root.Tick(), TaskStatus::Running);
  EXPECT_EQ(t.patrol.updates, 2);
  EXPECT_EQ(t.patrol.ends, 0);
  EXPECT_EQ(t.evaluationsA, 2);  // once at the first tick, re-evaluated at the second

  t.a = true;
  int before = t.evaluationsA;
  EXPECT_EQ(t.root.Tick(), TaskStatus::Success);
  EXPECT_EQ(t.patrol.ends, 1);  // aborted
  EXPECT_EQ(t.patrol.updates, 2);
  EXPECT_EQ(t.attack.updates, 1);
  // The re-evaluation's answer is used: the condition is not run a second time in that tick.
  EXPECT_EQ(t.evaluationsA, before + 1);
}

TEST(ConditionalAbort, NoneAndSelfDoNotWatchFromLowerPriority) {
  for (AbortType abort : {AbortType::None, AbortType::Self}) {
    GuardTree t(abort);
    t.root.Tick();
    t.a = true;
    EXPECT_EQ(t.root.Tick(), TaskStatus::Running) << AbortTypeName(abort);
    EXPECT_EQ(t.patrol.ends, 0) << AbortTypeName(abort);
    EXPECT_EQ(t.attack.updates, 0) << AbortTypeName(abort);
  }
}

TEST(ConditionalAbort, LowerPriorityIgnoresChangesThatKeepTheResult) {
  // Guard failed on its second condition; its first turning false keeps it failing.
  GuardTree t(AbortType::LowerPriority, true);
  t.a = true;
  t.b = false;
  EXPECT_EQ(t.root.Tick(), TaskStatus::Running);
  t.a = false;
  EXPECT_EQ(t.root.Tick(), TaskStatus::Running);
  EXPECT_EQ(t.patrol.ends, 0);
  // Now the deciding condition turns: the guard would pass, so patrol is aborted.
  t.a = true;
  t.b = true;
  EXPECT_EQ(t.root.Tick(), TaskStatus::Success);
  EXPECT_EQ(t.patrol.ends, 1);
  EXPECT_EQ(t.attack.updates, 1);
}

TEST(ConditionalAbort, SelfStopsTheGuardedBranch) {
  bool ok = true;
  Calls work;
  bt::Sequence seq;
  seq.abortType = AbortType::Self;
  seq.Add<Flag>(&ok);
  seq.AddChild(MakeScripted("R", &work));
  EXPECT_EQ(seq.Tick(), TaskStatus::Running);
  EXPECT_EQ(seq.Tick(), TaskStatus::Running);
  ok = false;
  EXPECT_EQ(seq.Tick(), TaskStatus::Failure);
  EXPECT_EQ(work.ends, 1);
  EXPECT_EQ(work.updates, 2);

  // The same on a Selector: a condition that turns true wins over the running child.
  bool ready = false;
  Calls wait;
  bt::Selector sel;
  sel.abortType = AbortType::Both;
  sel.Add<Flag>(&ready);
  sel.AddChild(MakeScripted("R", &wait));
  EXPECT_EQ(sel.Tick(), TaskStatus::Running);
  ready = true;
  EXPECT_EQ(sel.Tick(), TaskStatus::Success);
  EXPECT_EQ(wait.ends, 1);
}

TEST(ConditionalAbort, LowerPriorityReachesIntoTheRunningBranch) {
  // The aborted branch runs deep: every running task in it ends.
  bool a = false;
  Calls attack, deep;
  bt::Selector root;
  auto* guard = root.Add<bt::Sequence>();
  guard->abortType = AbortType::LowerPriority;
  guard->Add<Flag>(&a);
  guard->AddChild(MakeScripted("S", &attack));
  auto* rep = root.Add<bt::Repeater>();
  rep->repeatForever = true;
  auto* inner = rep->Add<bt::Sequence>();
  inner->AddChild(MakeScripted("R", &deep));
  root.Tick();
  root.Tick();
  EXPECT_TRUE(rep->isRunning());
  a = true;
  EXPECT_EQ(root.Tick(), TaskStatus::Success);
  EXPECT_FALSE(rep->isRunning());
  EXPECT_FALSE(inner->isRunning());
  EXPECT_EQ(deep.ends, 1);
}

}  // namespace
}  // namespace fc
