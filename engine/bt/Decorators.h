// The built-in decorators: each wraps one child and changes how its answers count. One with no
// child fails. A decorator that runs its child again does so at the next tick, never twice in
// one, so a tree cannot spin within a frame.
#pragma once

#include "engine/bt/Task.h"
#include "engine/bt/TaskRegistry.h"

namespace fc::bt {

// Runs its child `count` times (or forever), one run finishing per tick at most, and answers
// what the last run answered. With `endOnFailure` a failing run ends it with Failure at once.
// A count of 0 or less (not forever) succeeds without running the child.
class Repeater : public Decorator {
 public:
  int count = 1;
  bool repeatForever = false;
  bool endOnFailure = false;

  static void Describe(TaskFields<Repeater>& f) {
    f.Field("count", &Repeater::count)
        .Field("repeatForever", &Repeater::repeatForever)
        .Field("endOnFailure", &Repeater::endOnFailure);
  }
  int executions() const { return executions_; }

 protected:
  void OnStart() override { executions_ = 0; }
  TaskStatus OnUpdate() override;

 private:
  int executions_ = 0;
};

// Success becomes Failure and Failure Success.
class Inverter : public Decorator {
 protected:
  TaskStatus OnUpdate() override;
};

// Answers Success whenever the child finishes.
class ReturnSuccess : public Decorator {
 protected:
  TaskStatus OnUpdate() override;
};

// Answers Failure whenever the child finishes.
class ReturnFailure : public Decorator {
 protected:
  TaskStatus OnUpdate() override;
};

// Runs the child again (next tick) until it succeeds, then answers Success.
class UntilSuccess : public Decorator {
 protected:
  TaskStatus OnUpdate() override;
};

// Runs the child again (next tick) until it fails, then answers Failure.
class UntilFailure : public Decorator {
 protected:
  TaskStatus OnUpdate() override;
};

}  // namespace fc::bt

namespace fc {

inline bool Composite::StillResumes(const Task* t) {
  if (!t || t->pending_ || !t->started_ || t->shape_ != Shape::Repeater) return false;
  auto* r = static_cast<const bt::Repeater*>(t);
  return r->repeatForever && !r->endOnFailure && r->child();
}

}  // namespace fc
