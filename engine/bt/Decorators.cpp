/*
 * Each decorator ticks its child at most once per update and maps the answer. A finished child
 * that must run again is reported as Running, which leaves the next run to a later tick.
 */
#include "engine/bt/Decorators.h"

namespace fc::bt {

// A child's Tick answers Running whenever a stop or pause was asked during it, so the decorators
// below need no check of their own for one.

TaskStatus Repeater::OnUpdate() {
  if (!repeatForever && count <= 0) return TaskStatus::Success;
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (s == TaskStatus::Running) return s;
  // A failed run counts as well. With count 3 and endOnFailure off, the first two finished runs
  // answer Running and the third passes on its own result.
  ++executions_;
  if (s == TaskStatus::Failure && endOnFailure) return TaskStatus::Failure;
  if (repeatForever || executions_ < count) return TaskStatus::Running;
  return s;
}

TaskStatus Inverter::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (s == TaskStatus::Running) return s;
  // Running must be handled before this line, or an unfinished child would be turned into Success.
  return s == TaskStatus::Success ? TaskStatus::Failure : TaskStatus::Success;
}

TaskStatus ReturnSuccess::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (s == TaskStatus::Running) return s;
  return TaskStatus::Success;
}

TaskStatus ReturnFailure::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (s == TaskStatus::Running) return s;
  return TaskStatus::Failure;
}

TaskStatus UntilSuccess::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  return s == TaskStatus::Success ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus UntilFailure::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  // Success and Running both become Running, so the parent sees a restart as unfinished work.
  return s == TaskStatus::Failure ? TaskStatus::Failure : TaskStatus::Running;
}

}  // namespace fc::bt
