// Small tasks for the behaviour-tree tests: a leaf that answers from a script and counts its
// calls, and a condition that reads a flag the test flips.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/bt/Behavior.h"
#include "engine/bt/BuiltinTasks.h"
#include "engine/bt/Composites.h"
#include "engine/bt/Decorators.h"
#include "engine/bt/Task.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace fc::test {

// What a scripted task went through.
struct Calls {
  int starts = 0;
  int updates = 0;
  int ends = 0;
  int resets = 0;
  int completes = 0;
};

// Answers its script one letter per update: S(uccess), F(ailure), R(unning); the last letter
// repeats once the script is used up.
class Scripted : public Action {
 public:
  Scripted(std::string script, Calls* calls) : script_(std::move(script)), calls_(calls) {}

 protected:
  void OnStart() override { ++calls_->starts; }
  TaskStatus OnUpdate() override {
    size_t i = std::min(static_cast<size_t>(calls_->updates), script_.size() - 1);
    ++calls_->updates;
    switch (script_[i]) {
      case 'S': return TaskStatus::Success;
      case 'F': return TaskStatus::Failure;
      default: return TaskStatus::Running;
    }
  }
  void OnEnd() override { ++calls_->ends; }
  void OnReset() override { ++calls_->resets; }
  void OnBehaviorComplete() override { ++calls_->completes; }

 private:
  std::string script_;
  Calls* calls_;
};

// Success while *flag is true; counts its evaluations.
class Flag : public Conditional {
 public:
  Flag(const bool* flag, int* evaluations = nullptr) : flag_(flag), evaluations_(evaluations) {}

 protected:
  TaskStatus OnUpdate() override {
    if (evaluations_) ++*evaluations_;
    return *flag_ ? TaskStatus::Success : TaskStatus::Failure;
  }

 private:
  const bool* flag_;
  int* evaluations_;
};

inline std::unique_ptr<Task> MakeScripted(const std::string& script, Calls* calls) {
  return std::make_unique<Scripted>(script, calls);
}

inline char Letter(TaskStatus s) {
  return s == TaskStatus::Success ? 'S' : s == TaskStatus::Failure ? 'F' : 'R';
}

// A tree built in code from `build`, for a Behavior.
inline std::shared_ptr<const BehaviorTreeAsset> CodeTree(BehaviorTreeAsset::Builder build,
                                                         std::vector<VariableDecl> variables = {}) {
  return BehaviorTreeAsset::FromCode("Test", std::move(variables), std::move(build));
}

// A world with an open scene. What the tasks report into lives here, declared before the world,
// so it outlives the objects the world ends at teardown (whose tasks still report their ends).
class BtWorld : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene(); }
  Calls& NewCalls() { return calls_.emplace_back(); }
  // A Behavior on a new object running `tree`.
  Behavior* Make(std::shared_ptr<const BehaviorTreeAsset> tree, const char* name = "Unit") {
    auto* b = GameObject::Create(name)->AddComponent<Behavior>();
    b->SetTree(std::move(tree));
    return b;
  }

  std::deque<Calls> calls_;
  std::vector<TaskStatus> ends;  // what OnBehaviorEnd saw
  TestWorld world;
};

}  // namespace fc::test
