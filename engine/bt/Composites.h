// The built-in composites. Built-in nodes live in fc::bt: their short names (Sequence, Wait)
// would otherwise meet the engine's tween and routine helpers of the same names.
#pragma once

#include <vector>

#include "engine/bt/Task.h"
#include "engine/bt/TaskRegistry.h"

namespace fc::bt {

// Runs its children in order within one tick while they succeed: Success when all succeed
// (or there are none), Failure as soon as one fails.
class Sequence : public Composite {
 public:
  static void Describe(TaskFields<Sequence>& f) { f.Field("abortType", &Composite::abortType); }

 protected:
  TaskStatus OnUpdate() override { return RunInOrder(TaskStatus::Failure); }
};

// Runs its children in order within one tick while they fail: Success as soon as one succeeds,
// Failure when all fail (or there are none).
class Selector : public Composite {
 public:
  static void Describe(TaskFields<Selector>& f) { f.Field("abortType", &Composite::abortType); }

 protected:
  TaskStatus OnUpdate() override { return RunInOrder(TaskStatus::Success); }
};

// Ticks every unfinished child each tick. Failure as soon as one fails (the others still running
// are aborted); Success once all have succeeded (at once when there are none); Running between.
class Parallel : public Composite {
 protected:
  void OnStart() override;
  TaskStatus OnUpdate() override { return RunAll(TaskStatus::Failure); }
  // Runs the unfinished children; the first to answer `decisive` decides for all.
  TaskStatus RunAll(TaskStatus decisive);

 private:
  std::vector<TaskStatus> results_;  // Running: not finished in this run
};

// The mirror of Parallel: Success as soon as one child succeeds (the others are aborted),
// Failure once all have failed (at once when there are none).
class ParallelSelector : public Parallel {
 protected:
  TaskStatus OnUpdate() override { return RunAll(TaskStatus::Success); }
};

}  // namespace fc::bt
