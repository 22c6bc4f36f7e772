#include "engine/bt/Decorators.h"

namespace fc::bt {

TaskStatus Repeater::OnUpdate() {
  if (!repeatForever && count <= 0) return TaskStatus::Success;
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (Halted() || s == TaskStatus::Running) return TaskStatus::Running;
  ++executions_;
  if (s == TaskStatus::Failure && endOnFailure) return TaskStatus::Failure;
  if (repeatForever || executions_ < count) return TaskStatus::Running;
  return s;
}

TaskStatus Inverter::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (Halted() || s == TaskStatus::Running) return TaskStatus::Running;
  return s == TaskStatus::Success ? TaskStatus::Failure : TaskStatus::Success;
}

TaskStatus ReturnSuccess::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (Halted() || s == TaskStatus::Running) return TaskStatus::Running;
  return TaskStatus::Success;
}

TaskStatus ReturnFailure::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (Halted() || s == TaskStatus::Running) return TaskStatus::Running;
  return TaskStatus::Failure;
}

TaskStatus UntilSuccess::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (Halted()) return TaskStatus::Running;
  return s == TaskStatus::Success ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus UntilFailure::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  TaskStatus s = c->Tick();
  if (Halted()) return TaskStatus::Running;
  return s == TaskStatus::Failure ? TaskStatus::Failure : TaskStatus::Running;
}

}  // namespace fc::bt
