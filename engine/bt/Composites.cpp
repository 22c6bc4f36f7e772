/*
 * Runs children side by side, keeping each finished child's answer so that it is not ticked again
 * before the next start.
 */
#include "engine/bt/Composites.h"

namespace fc::bt {

void Parallel::OnStart() {
  Composite::OnStart();
  results_.assign(children_.size(), TaskStatus::Running);
}

TaskStatus Parallel::RunAll(TaskStatus decisive) {
  bool allDone = true;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (results_[i] != TaskStatus::Running) continue;
    TaskStatus s = children_[i]->Tick();
    // After a halt the child's answer is not recorded, so the child still counts as unfinished.
    if (Halted()) return TaskStatus::Running;
    results_[i] = s;
    if (s == decisive) {
      for (auto& c : children_) c->Abort();
      return s;
    }
    if (s == TaskStatus::Running) allDone = false;
  }
  if (!allDone) return TaskStatus::Running;
  return decisive == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
}

}  // namespace fc::bt
