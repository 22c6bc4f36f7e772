#include "engine/bt/Task.h"

#include <algorithm>
#include <typeinfo>

#include "engine/bt/Behavior.h"
#include "engine/bt/Composites.h"
#include "engine/bt/Decorators.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

const char* TaskStatusName(TaskStatus s) {
  switch (s) {
    case TaskStatus::Success: return "Success";
    case TaskStatus::Failure: return "Failure";
    case TaskStatus::Running: return "Running";
  }
  return "?";
}

const char* AbortTypeName(AbortType a) {
  switch (a) {
    case AbortType::None: return "None";
    case AbortType::Self: return "Self";
    case AbortType::LowerPriority: return "LowerPriority";
    case AbortType::Both: return "Both";
  }
  return "?";
}

Blackboard* SharedVariableBase::board() const { return owner_ ? owner_->blackboard() : nullptr; }

// ---- Task ----

Task::~Task() = default;

TaskStatus Task::TickKnown() {
  if (pending_) {
    TaskStatus s = *pending_;
    pending_.reset();
    NoteChange();
    return s;
  }
  return lastStatus_;  // steady: the run would end as the last one did
}

TaskStatus Task::Tick() {
  if (pending_ || (steady_ && !started_)) [[unlikely]]
    return TickKnown();
  if (!started_) {
    started_ = true;
    if (callsStart_) {
      OnStart();
      // A stop or pause asked for from OnStart: the task counts as running, so a stop ends it.
      if (run_->halted) return TaskStatus::Running;
    }
  }
  const TaskStatus s = OnUpdate();
  if (s == TaskStatus::Running) return s;
  if (run_->ownerGone) return TaskStatus::Running;
  started_ = false;
  lastStatus_ = s;
  if (callsEnd_) OnEnd();
  // Cut short by a pause: the answer is kept for when the tree resumes, so the task is not run a
  // second time for the same work.
  if (run_->halted) [[unlikely]] {
    if (!run_->ownerGone) {
      pending_ = s;
      NoteChange();
    }
    return TaskStatus::Running;
  }
  return s;
}

void Task::Abort() {
  NoteChange();
  pending_.reset();
  if (!started_) return;
  AbortChildren();
  started_ = false;
  OnEnd();
}

void Task::ResetRun() {
  NoteChange();
  pending_.reset();
  steady_ = false;
  started_ = false;
  lastStatus_ = TaskStatus::Failure;
  OnReset();
}

void Task::Attach(Behavior* owner, TreeRun* run, std::vector<Task*>& all) {
  owner_ = owner;
  run_ = run ? run : &kIdleRun;
  conditional_ = isConditional();
  composite_ = asComposite();
  const std::type_info& type = typeid(*this);
  shape_ = type == typeid(bt::Sequence) || type == typeid(bt::Selector) ? Shape::Ordered
           : type == typeid(bt::Repeater)                               ? Shape::Repeater
                                                                        : Shape::Other;
  all.push_back(this);
}

GameObject* Task::gameObject() const { return owner_ ? owner_->gameObject() : nullptr; }
Transform& Task::transform() const { return gameObject()->transform(); }
Blackboard* Task::blackboard() const { return owner_ ? &owner_->blackboard() : nullptr; }

void Task::DispatchEvent(const std::string& name, const EventArgs& args) {
  if (owner_) owner_->DispatchEvent(name, args);
}

void Task::RegisterEvent(const std::string& name, EventHandler handler) {
  if (!owner_) {
    Log::Errorf("BehaviorTree: task \"{}\" listens to \"{}\" before it joined a tree", label_,
                name);
    return;
  }
  owner_->AddTaskListener(this, name, std::move(handler));
}

// ---- ParentTask ----

Task* ParentTask::AddChild(std::unique_ptr<Task> child) {
  if (!child) return nullptr;
  if (children_.size() >= maxChildren()) {
    Log::Errorf("BehaviorTree: \"{}\" takes {} child task(s); another one is refused", label(),
                maxChildren());
    return nullptr;
  }
  children_.push_back(std::move(child));
  NoteChange();
  return children_.back().get();
}

void ParentTask::AbortChildren() {
  for (auto& c : children_) c->Abort();
}

void ParentTask::Attach(Behavior* owner, TreeRun* run, std::vector<Task*>& all) {
  Task::Attach(owner, run, all);
  for (auto& c : children_) c->Attach(owner, run, all);
}

// ---- Composite ----

// Runs a finished conditional again (a steady one answers at once, see Task::SetSteady). One that
// is still running is ended and keeps its old answer, as a condition that cannot decide yet has
// not changed.
TaskStatus Composite::Reevaluate(Task& c) {
  if (c.steady_ && !c.started_ && !c.pending_) return c.lastStatus_;
  TaskStatus before = c.lastStatus();
  TaskStatus now = c.Tick();
  if (now == TaskStatus::Running) {
    c.Abort();
    return before;
  }
  return now;
}

Composite::Composite() { composite_ = this; }

void Composite::OnStart() {
  current_ = std::min(startAt_, children_.size());
  startAt_ = 0;
}

TaskStatus Composite::RunInOrder(TaskStatus stopOn) {
  ordered_ = true;
  stopOn_ = stopOn;
  const TaskStatus allDone =
      stopOn == TaskStatus::Success ? TaskStatus::Failure : TaskStatus::Success;
  const size_t n = children_.size();
  // Only children before the running one are watched: none when it is the first.
  if (current_ > 0 && current_ < n && children_[current_]->started_) {
    CheckAborts(stopOn);
    if (run_->halted) return TaskStatus::Running;
  }
  while (current_ < n) {
    // A child answers Running when a stop or pause was asked during its tick, so that answer
    // covers the check for one.
    TaskStatus s = children_[current_]->Tick();
    if (s == TaskStatus::Running) return s;
    if (s == stopOn) {
      lastEnd_ = current_;
      return s;
    }
    ++current_;
  }
  lastEnd_ = n ? n - 1 : 0;
  return allDone;
}

bool Composite::CheckAborts(TaskStatus stopOn) {
  const bool watchesSelf = WatchesSelf();
  for (size_t k = 0; k < current_; ++k) {
    Task* c = children_[k].get();
    if (c->conditional_) {
      if (!watchesSelf) continue;
      TaskStatus now = Reevaluate(*c);
      if (Halted()) return false;
      if (now != stopOn) continue;
      children_[current_]->Abort();
      c->pending_ = now;
      c->NoteChange();
      current_ = k;
      return true;
    }
    Composite* earlier = c->composite_;
    if (!earlier || !earlier->WatchesLower() || !earlier->ordered_ || earlier->started_) continue;
    int at = earlier->LowerPriorityRestart();
    if (Halted()) return false;
    if (at < 0) continue;
    children_[current_]->Abort();
    earlier->startAt_ = static_cast<size_t>(at);
    current_ = k;
    return true;
  }
  return false;
}

int Composite::LowerPriorityRestart() {
  if (children_.empty()) return -1;
  const TaskStatus result = lastStatus();
  const size_t end = std::min(lastEnd_, children_.size() - 1);
  for (size_t j = 0; j <= end; ++j) {
    Task* c = children_[j].get();
    if (!c->conditional_) continue;  // actions are taken to answer as they did
    TaskStatus now = Reevaluate(*c);
    if (Halted()) return -1;
    if (j < end) {
      // This condition let the last run go on. Now it stops the run here: that changes the
      // result only when the last run did not end the same way.
      if (now != stopOn_) continue;
      if (result == stopOn_) return -1;
    } else if (now == result) {
      // The deciding child (or the last one) answers as it did.
      return -1;
    }
    c->pending_ = now;
    c->NoteChange();
    return static_cast<int>(j);
  }
  return -1;
}

// ---- starting a tick below the root ----

// The same decisions as CheckAborts and LowerPriorityRestart, made from the answers steady
// conditions would give again (their last ones), and without running anything.
inline bool Composite::LowerPriorityQuiet() const {
  if (children_.empty()) return true;
  const TaskStatus result = lastStatus_;
  const size_t end = std::min(lastEnd_, children_.size() - 1);
  for (size_t j = 0; j <= end; ++j) {
    const Task* c = children_[j].get();
    if (!c->conditional_) continue;
    if (!c->steady_ || c->started_ || c->pending_) return false;
    const TaskStatus now = c->lastStatus_;
    if (j < end) {
      if (now != stopOn_) continue;
      return result == stopOn_;
    }
    return now == result;
  }
  return true;
}

inline bool Composite::AbortsQuiet() const {
  const bool watchesSelf = WatchesSelf();
  for (size_t k = 0; k < current_; ++k) {
    const Task* c = children_[k].get();
    if (c->conditional_) {
      if (!watchesSelf) continue;
      if (!c->steady_ || c->started_ || c->pending_ || c->lastStatus_ == stopOn_) return false;
      continue;
    }
    const Composite* earlier = c->composite_;
    if (!earlier || !earlier->WatchesLower() || !earlier->ordered_ || earlier->started_) continue;
    if (!earlier->LowerPriorityQuiet()) return false;
  }
  return true;
}

Task* Composite::ResumePoint(Task* root) {
  Task* t = root;
  while (t && !t->pending_ && t->started_) {
    if (t->shape_ == Shape::Repeater) return t != root && StillResumes(t) ? t : nullptr;
    if (t->shape_ != Shape::Ordered) return nullptr;
    auto* c = static_cast<Composite*>(t);
    if (!c->ordered_ || c->current_ >= c->children_.size()) return nullptr;
    Task* next = c->children_[c->current_].get();
    if (!next->started_ || (c->current_ > 0 && !c->AbortsQuiet())) return nullptr;
    t = next;
  }
  return nullptr;
}

}  // namespace fc
