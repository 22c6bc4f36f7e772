// Composites and decorators: their answers over ticks for children that succeed, fail or run,
// which children run, and that every started child ends once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/bt/BtTestSupport.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

using test::Calls;
using test::Letter;
using test::MakeScripted;

// Drives composites and decorators tick by tick and checks the letters the parent answers and how
// many updates each child got. For a row, a fresh parent is made, scripted children are added to
// it, and it is ticked once per expected letter, so the length of the answer string sets the
// number of ticks. Both row lists go through one parameterised test. The tests after them build
// their trees by hand for what a row cannot express: a refused child, a second run, the order of
// ends on abort, and hooks inherited through a class in between.
struct Case {
  const char* name;
  std::function<std::unique_ptr<ParentTask>()> make;
  std::vector<std::string> children;  // one script per child
  // Must not be empty, since the test reads its last letter to decide whether the parent is done.
  std::string answers;                // the parent's answer at each tick
  // Needs one entry per child, in the same order: it is indexed by child without a bounds check.
  std::vector<int> updates;           // updates each child got over those ticks
};

template <class T>
std::function<std::unique_ptr<ParentTask>()> Make() {
  // A row holds a factory because a unique_ptr member would make the row uncopyable, and gtest
  // copies its parameters.
  return [] { return std::make_unique<T>(); };
}

std::function<std::unique_ptr<ParentTask>()> MakeRepeater(int count, bool forever = false,
                                                          bool endOnFailure = false) {
  // Captures by value: the lambda is called when the test runs, long after these parameters are
  // gone.
  return [=] {
    auto r = std::make_unique<bt::Repeater>();
    r->count = count;
    r->repeatForever = forever;
    r->endOnFailure = endOnFailure;
    return r;
  };
}

class ParentCases : public ::testing::TestWithParam<Case> {};

TEST_P(ParentCases, AnswersAndRunsChildren) {
  const Case& c = GetParam();
  // Sized up front because the children keep pointers to its elements, which growing the vector
  // would invalidate. Declared before the parent, so it is destroyed after it.
  std::vector<Calls> calls(c.children.size());
  auto parent = c.make();
  for (size_t i = 0; i < c.children.size(); ++i)
    parent->AddChild(MakeScripted(c.children[i], &calls[i]));

  std::string answers;
  // Ticking a finished parent would start a new run, so each row puts its finishing letter last.
  for (size_t t = 0; t < c.answers.size(); ++t) answers += Letter(parent->Tick());
  EXPECT_EQ(answers, c.answers);
  for (size_t i = 0; i < c.children.size(); ++i) {
    EXPECT_EQ(calls[i].updates, c.updates[i]) << "child " << i;
    // Once the parent is done, no child is left running: each start has its end.
    if (c.answers.back() != 'R') {
      EXPECT_EQ(calls[i].starts, calls[i].ends) << "child " << i;
    }
  }
}

// In ParallelFailsAtOnceAndAbortsOthers, tick 1 updates all three children; in tick 2 the second
// fails before the third is reached, giving updates 2, 2, 1, and the starts and ends check shows
// that the two still running were ended. With no children, the sequence and parallel succeed while
// both selectors fail.
INSTANTIATE_TEST_SUITE_P(
    Composites, ParentCases,
    ::testing::Values(
        Case{"SequenceAllSucceed", Make<bt::Sequence>(), {"S", "S", "S"}, "S", {1, 1, 1}},
        Case{"SequenceStopsAtFailure", Make<bt::Sequence>(), {"S", "F", "S"}, "F", {1, 1, 0}},
        Case{"SequenceWaitsForRunningChild",
             Make<bt::Sequence>(),
             {"S", "RRS", "S"},
             "RRS",
             {1, 3, 1}},
        Case{"SequenceEmpty", Make<bt::Sequence>(), {}, "S", {}},
        Case{"SelectorAllFail", Make<bt::Selector>(), {"F", "F", "F"}, "F", {1, 1, 1}},
        Case{"SelectorStopsAtSuccess", Make<bt::Selector>(), {"F", "S", "F"}, "S", {1, 1, 0}},
        Case{"SelectorWaitsForRunningChild",
             Make<bt::Selector>(),
             {"F", "RF", "S"},
             "RS",
             {1, 2, 1}},
        Case{"SelectorEmpty", Make<bt::Selector>(), {}, "F", {}},
        Case{"ParallelAllSucceed", Make<bt::Parallel>(), {"S", "S"}, "S", {1, 1}},
        Case{"ParallelDoesNotRetickFinishedChild",
             Make<bt::Parallel>(),
             {"S", "RRS"},
             "RRS",
             {1, 3}},
        Case{"ParallelFailsAtOnceAndAbortsOthers",
             Make<bt::Parallel>(),
             {"R", "RF", "R"},
             "RF",
             {2, 2, 1}},
        Case{"ParallelEmpty", Make<bt::Parallel>(), {}, "S", {}},
        Case{"ParallelSelectorSucceedsAtOnce",
             Make<bt::ParallelSelector>(),
             {"R", "S"},
             "S",
             {1, 1}},
        Case{"ParallelSelectorAllFail", Make<bt::ParallelSelector>(), {"F", "RF"}, "RF", {1, 2}},
        Case{"ParallelSelectorEmpty", Make<bt::ParallelSelector>(), {}, "F", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// RepeaterWaitsForRunningChild has count 2 and script RSRS: the first run ends at tick 2, but one
// run is left, so the answer stays R until tick 4. RepeaterForever sets count 1 to show that it is
// ignored, and still answers R after 50 ticks.
INSTANTIATE_TEST_SUITE_P(
    Decorators, ParentCases,
    ::testing::Values(
        Case{"RepeaterRunsCountTimesOnePerTick", MakeRepeater(3), {"S"}, "RRS", {3}},
        Case{"RepeaterAnswersLastRun", MakeRepeater(3), {"F"}, "RRF", {3}},
        Case{"RepeaterWaitsForRunningChild", MakeRepeater(2), {"RSRS"}, "RRRS", {4}},
        Case{"RepeaterEndOnFailure", MakeRepeater(5, false, true), {"SF"}, "RF", {2}},
        Case{"RepeaterIgnoresFailureByDefault", MakeRepeater(3), {"FSF"}, "RRF", {3}},
        Case{"RepeaterZeroCountSucceedsWithoutChild", MakeRepeater(0), {"F"}, "S", {0}},
        Case{"RepeaterForever", MakeRepeater(1, true), {"SF"}, std::string(50, 'R'), {50}},
        Case{"InverterSuccess", Make<bt::Inverter>(), {"S"}, "F", {1}},
        Case{"InverterFailure", Make<bt::Inverter>(), {"F"}, "S", {1}},
        Case{"InverterRunning", Make<bt::Inverter>(), {"RS"}, "RF", {2}},
        Case{"ReturnSuccess", Make<bt::ReturnSuccess>(), {"RF"}, "RS", {2}},
        Case{"ReturnFailure", Make<bt::ReturnFailure>(), {"S"}, "F", {1}},
        Case{"UntilSuccess", Make<bt::UntilSuccess>(), {"FRFS"}, "RRRS", {4}},
        Case{"UntilFailure", Make<bt::UntilFailure>(), {"SSF"}, "RRF", {3}},
        Case{"DecoratorWithoutChildFails", Make<bt::Inverter>(), {}, "F", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decorator, TakesOneChild) {
  test::TestWorld world;
  bt::Inverter inv;
  Calls a, b;
  EXPECT_NE(inv.AddChild(MakeScripted("S", &a)), nullptr);
  // A refused child shows up both as a null return and as a log line, which is read through the
  // test world.
  EXPECT_EQ(inv.AddChild(MakeScripted("S", &b)), nullptr);
  EXPECT_EQ(inv.children().size(), 1u);
  EXPECT_TRUE(world.log().Contains("takes 1 child"));
}

TEST(Sequence, RunsAgainFromTheFirstChildAfterFinishing) {
  bt::Sequence seq;
  Calls a, b;
  seq.AddChild(MakeScripted("S", &a));
  // The script position lives in the Calls, not in the run, so this child fails in the first tick
  // and succeeds in the second. Two updates of the first child prove that the second tick did not
  // resume at the failed one.
  seq.AddChild(MakeScripted("FS", &b));
  EXPECT_EQ(seq.Tick(), TaskStatus::Failure);
  EXPECT_EQ(seq.Tick(), TaskStatus::Success);
  EXPECT_EQ(a.updates, 2);
  EXPECT_EQ(b.updates, 2);
}

TEST(Task, AbortEndsRunningChildrenInnermostFirst) {
  std::vector<std::string> order;
  struct Ending : Action {
    Ending(std::vector<std::string>* o, std::string n) : order(o), n(std::move(n)) {}
    TaskStatus OnUpdate() override { return TaskStatus::Running; }
    void OnEnd() override { order->push_back(n); }
    std::vector<std::string>* order;
    std::string n;
  };
  struct EndingSeq : bt::Sequence {
    explicit EndingSeq(std::vector<std::string>* o) : order(o) {}
    void OnEnd() override { order->push_back("seq"); }
    std::vector<std::string>* order;
  };
  EndingSeq seq(&order);
  seq.Add<Ending>(&order, "leaf");
  // The tick is needed first: only tasks that have started have an end to report.
  EXPECT_EQ(seq.Tick(), TaskStatus::Running);
  EXPECT_TRUE(seq.isRunning());
  seq.Abort();
  EXPECT_FALSE(seq.isRunning());
  EXPECT_EQ(order, (std::vector<std::string>{"leaf", "seq"}));
  seq.Abort();  // nothing left to end
  EXPECT_EQ(order.size(), 2u);
}

// A task type whose hooks come from a class between it and Task, and one that adds an end of
// its own: however a task is made, a tick calls the hooks its type has.
class Counted : public Action {
 public:
  // Must be set before the first tick, as the hooks use it unchecked.
  Calls* calls = nullptr;

 protected:
  void OnStart() override { ++calls->starts; }
  void OnEnd() override { ++calls->ends; }
};
// Declares no hooks itself, so they are found only if inherited ones count.
class CountedAgain : public Counted {};
class StartsQuietly : public Action {
 public:
  Calls* calls = nullptr;

 protected:
  TaskStatus OnUpdate() override {
    ++calls->updates;
    return TaskStatus::Success;
  }
  void OnEnd() override { ++calls->ends; }
};

TEST(Task, TicksCallTheHooksOfTheTaskTypeHoweverItIsMade) {
  // Registered before the loop because the registry way creates tasks by these names.
  TaskRegistry::Register<CountedAgain>("CountedAgain");
  TaskRegistry::Register<StartsQuietly>("StartsQuietly");
  struct Way {
    const char* name;
    std::function<Task*(bt::Sequence&, const char* type)> make;
  };
  const Way ways[] = {
      {"Add",
       [](bt::Sequence& seq, const char* type) -> Task* {
         // The two returns have different pointer types, hence the lambda's explicit return type.
         if (std::string(type) == "CountedAgain") return seq.Add<CountedAgain>();
         return seq.Add<StartsQuietly>();
       }},
      {"registry", [](bt::Sequence& seq,
                      const char* type) { return seq.AddChild(TaskRegistry::Create(type)); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    bt::Sequence seq;
    Calls counted, quiet;
    // The cast holds only while each name yields the matching type in both ways.
    static_cast<Counted*>(way.make(seq, "CountedAgain"))->calls = &counted;
    static_cast<StartsQuietly*>(way.make(seq, "StartsQuietly"))->calls = &quiet;
    // Each tick is a complete run of the sequence, so three ticks give three starts and three
    // ends.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seq.Tick(), TaskStatus::Success);
    EXPECT_EQ(counted.starts, 3);
    EXPECT_EQ(counted.ends, 3);
    EXPECT_EQ(quiet.updates, 3);
    EXPECT_EQ(quiet.ends, 3);
  }
}

}  // namespace
}  // namespace fc
