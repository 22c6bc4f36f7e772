// The nodes of a behaviour tree. A Task answers each tick with Success, Failure or Running; leaf
// tasks are Actions (do something) or Conditionals (check something, the kind conditional aborts
// re-evaluate); ParentTasks order their children: Composites run several, Decorators wrap one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/bt/Blackboard.h"
#include "engine/bt/SharedVariable.h"

namespace fc {

class Behavior;
class Composite;
class GameObject;
class Transform;
struct TreeRun;

// What a running tree instance tells the tasks on the stack of its tick (TreeRun, Behavior.h):
// the owner asked to stop or pause (`halted`), or it is gone. A task that is not part of a
// running instance reads kIdleRun.
struct RunFlags {
  bool halted = false;
  bool ownerGone = false;
  // Counts what may change where a tick can begin (Composite::ResumePoint) other than the ticks
  // themselves: aborts, restarts, steadiness, answers held back, children added.
  uint64_t changes = 0;
};
inline constexpr RunFlags kIdleRun{};

enum class TaskStatus { Success, Failure, Running };
const char* TaskStatusName(TaskStatus s);  // "Success", "Failure", "Running"

// Arguments of a named event sent to a tree.
using EventArgs = std::vector<BlackboardValue>;
using EventHandler = std::function<void(const EventArgs&)>;

class Task {
 public:
  Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  virtual ~Task();

  // A new task of type T. Its ticks call only the OnStart and OnEnd that T (or a class between it
  // and Task) defines; a task made otherwise has both called, empty or not.
  template <class T, class... A>
  static std::unique_ptr<T> New(A&&... args);

  // Runs the task for one tick: OnStart first if it is not running, then OnUpdate, and OnEnd once
  // it answers Success or Failure. Parents call this; the game does not.
  TaskStatus Tick();
  // Ends a running task (and its running children, innermost first) with OnEnd.
  void Abort();

  bool isRunning() const { return started_; }
  // What the task answered the last time it finished (Failure before it ever ran).
  TaskStatus lastStatus() const { return lastStatus_; }
  // A label for logs, from the tree's "name" attribute; empty when none was given.
  const std::string& label() const { return label_; }
  void SetLabel(std::string l) { label_ = std::move(l); }

  // The Behavior running this task, and its object; null before the task is part of a running
  // tree instance (transform() is only for tasks that are).
  Behavior* owner() const { return owner_; }
  GameObject* gameObject() const;
  Transform& transform() const;
  Blackboard* blackboard() const;
  template <class T>
  T* GetComponent() const;

  // Sends a named event to this task's own tree.
  template <class... A>
  void SendEvent(const std::string& name, A&&... args) {
    DispatchEvent(name, EventArgs{ToBlackboardValue(std::forward<A>(args))...});
  }
  void DispatchEvent(const std::string& name, const EventArgs& args);
  // Listens to events of this task's tree for as long as the tree instance lives.
  void RegisterEvent(const std::string& name, EventHandler handler);

  virtual bool isConditional() const { return false; }
  // This task as a Sequence or Selector-like composite, or null (asked on every tick of a
  // parent that watches for aborts, so no cast is needed there).
  virtual Composite* asComposite() { return nullptr; }

 protected:
  // Once, when the tree instance is built for its Behavior (owner, object and blackboard set).
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
  // When the task finishes, fails or is aborted.
  virtual void OnEnd() {}
  // When the tree restarts from the top after it completed or was stopped: clear per-run state.
  virtual void OnReset() {}
  // When the whole tree completes or is stopped.
  virtual void OnBehaviorComplete() {}

  // True once the Behavior asked to stop or pause during this tick: parents return at once.
  bool Halted() const { return run_->halted; }
  // For a Conditional whose answer only changes when something tells it: true says that running
  // it now would call nothing observable and answer lastStatus() again, so a tick (and an abort
  // check) answers that at once. The task clears it when that stops being true; a restart of the
  // tree clears it too.
  void SetSteady(bool steady) {
    if (steady_ == steady) return;
    steady_ = steady;
    NoteChange();
  }

 private:
  friend class Behavior;
  friend class ParentTask;
  friend class Composite;
  friend class Conditional;

  virtual void AbortChildren() {}
  // Counts a change in the running instance this task belongs to (RunFlags::changes).
  void NoteChange() {
    if (run_ != &kIdleRun) ++const_cast<RunFlags*>(run_)->changes;
  }
  // Joins the tree instance `run` of `owner`, with all children.
  virtual void Attach(Behavior* owner, TreeRun* run, std::vector<Task*>& all);
  void ResetRun();
  // Tick's rare cases: an answer already pending, or a steady conditional.
  TaskStatus TickKnown();

  Behavior* owner_ = nullptr;
  const RunFlags* run_ = &kIdleRun;
  std::string label_;
  bool started_ = false;
  TaskStatus lastStatus_ = TaskStatus::Failure;
  // A result already computed (by a conditional re-evaluation, or a tick cut short by a pause)
  // that the next Tick answers without running the task again.
  std::optional<TaskStatus> pending_;
  bool steady_ = false;
  bool callsStart_ = true;
  bool callsEnd_ = true;
  // A built-in Sequence or Selector (and not a type derived from one), or Repeater: the kinds
  // Composite::ResumePoint may pass through or start at.
  enum class Shape : uint8_t { Other, Ordered, Repeater };
  Shape shape_ = Shape::Other;
  // isConditional() and asComposite(), kept so that parents watching for aborts ask no virtual
  // call per child and tick (set by the constructors, and again when the task joins a tree).
  bool conditional_ = false;
  Composite* composite_ = nullptr;
};

class Action : public Task {};

class Conditional : public Task {
 public:
  Conditional() { conditional_ = true; }
  bool isConditional() const override { return true; }
};

// A task with children, run in its OnUpdate by calling their Tick.
class ParentTask : public Task {
 public:
  // Appends a child and returns it; a decorator takes one child (others are refused and logged).
  Task* AddChild(std::unique_ptr<Task> child);
  template <class T, class... A>
  T* Add(A&&... args) {
    auto c = Task::New<T>(std::forward<A>(args)...);
    T* raw = c.get();
    return AddChild(std::move(c)) ? raw : nullptr;
  }
  const std::vector<std::unique_ptr<Task>>& children() const { return children_; }
  virtual size_t maxChildren() const { return static_cast<size_t>(-1); }

 protected:
  std::vector<std::unique_ptr<Task>> children_;

 private:
  void AbortChildren() override;
  void Attach(Behavior* owner, TreeRun* run, std::vector<Task*>& all) override;
};

// Conditional aborts of a Sequence or Selector:
//  - Self: while the composite runs a child, the Conditionals among its direct children before
//    that child are re-evaluated every tick; when one of them would now stop the composite (a
//    Sequence's condition fails, a Selector's condition succeeds) the running child is aborted
//    and the composite goes on from that condition.
//  - LowerPriority: once the composite has finished and a later sibling (a lower-priority
//    branch of their parent Sequence or Selector) is running, the Conditionals the composite
//    evaluated are re-evaluated every tick; when one of them would change the composite's
//    result, the running sibling is aborted and the parent goes back to this composite, which
//    resumes at that condition. The composite must be a direct child of that parent.
//  - Both: the two together.
// Only direct Conditional children are watched, and each is re-run (OnStart/OnUpdate/OnEnd) at
// most once a tick; its new answer is used as it is when the composite resumes at it. A
// condition still Running when re-evaluated is aborted and counts as unchanged. Parallel
// composites neither abort nor are watched.
enum class AbortType { None, Self, LowerPriority, Both };
const char* AbortTypeName(AbortType a);

class Composite : public ParentTask {
 public:
  Composite();
  AbortType abortType = AbortType::None;
  Composite* asComposite() override { return this; }

 protected:
  // Runs the children in order until one answers `stopOn` (the composite's answer too) or all
  // have answered the other value (the answer then); Running stops the tick. Sequence stops on
  // Failure, Selector on Success.
  TaskStatus RunInOrder(TaskStatus stopOn);
  void OnStart() override;

 private:
  bool WatchesSelf() const { return abortType == AbortType::Self || abortType == AbortType::Both; }
  bool WatchesLower() const {
    return abortType == AbortType::LowerPriority || abortType == AbortType::Both;
  }
  // Re-evaluates earlier conditions before the running child goes on; true when it moved back.
  bool CheckAborts(TaskStatus stopOn);
  // For a finished composite: the index of the condition that changes its result, or -1.
  int LowerPriorityRestart();
  static TaskStatus Reevaluate(Task& c);

 public:
  // Where this frame's tick of the tree whose root is `root` may begin, or null for the root.
  // Most ticks of a long-running tree only pass down through running Sequences and Selectors to
  // a Repeater that repeats forever, which answers Running whatever its child does: when every
  // task on that way is running with nothing pending, and the abort checks each would make find
  // only steady conditions that change nothing, those tasks would do nothing but pass the
  // Repeater's Running back up, so the tick starts at the Repeater.
  static Task* ResumePoint(Task* root);
  // Whether `t`, found by ResumePoint for a tick before, is still where a tick may begin while
  // the instance's changes count stands: only the Repeater's own state can have changed then
  // (the tasks above it did not run, nothing was aborted or restarted, and no condition they
  // watch changed its steadiness). The composites' abortType is read as part of the tree as
  // built: a change of it on a running instance counts from the next change of that count.
  // Defined with the Repeater (Decorators.h).
  static inline bool StillResumes(const Task* t);

 private:
  // CheckAborts would change nothing, its conditions all being steady; false when unsure.
  bool AbortsQuiet() const;
  // LowerPriorityRestart would answer -1, its conditions all being steady; false when unsure.
  bool LowerPriorityQuiet() const;

  size_t current_ = 0;
  size_t startAt_ = 0;    // where the next run begins (set by a lower-priority abort)
  size_t lastEnd_ = 0;    // the child that decided the last run
  bool ordered_ = false;  // runs its children in order (Sequence, Selector)
  TaskStatus stopOn_ = TaskStatus::Failure;
};

class Decorator : public ParentTask {
 public:
  size_t maxChildren() const override { return 1; }
  Task* child() const { return children_.empty() ? nullptr : children_.front().get(); }
};

}  // namespace fc

namespace fc {

namespace detail {
// Names T's hooks from a class derived from it, the one place allowed to name protected ones; a
// pointer to a member has the type of the class that declares it.
template <class T>
struct TaskHooks : T {
  static constexpr bool start = !std::is_same_v<decltype(&TaskHooks::OnStart), void (Task::*)()>;
  static constexpr bool end = !std::is_same_v<decltype(&TaskHooks::OnEnd), void (Task::*)()>;
};
}  // namespace detail

template <class T, class... A>
std::unique_ptr<T> Task::New(A&&... args) {
  static_assert(std::is_base_of_v<Task, T>, "a task type derives from Task");
  auto t = std::make_unique<T>(std::forward<A>(args)...);
  if constexpr (!std::is_final_v<T>) {
    Task& base = *t;
    base.callsStart_ = detail::TaskHooks<T>::start;
    base.callsEnd_ = detail::TaskHooks<T>::end;
  }
  return t;
}

template <class T>
T* Task::GetComponent() const {
  GameObject* g = gameObject();
  return g ? g->GetComponent<T>() : nullptr;
}

}  // namespace fc
