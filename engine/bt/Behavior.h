// The component that runs a behaviour tree on its GameObject: its own instance of the tree's
// tasks, its own blackboard, named events, and one tick a frame (in Update) while the component
// is enabled and its object active.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/Blackboard.h"
#include "engine/bt/Task.h"
#include "engine/core/Component.h"

namespace fc {

// One instance of a tree's tasks; `halted` tells the tasks on the stack to return at once. An
// owner destroyed in the middle of a tick hands the instance to `orphan`, so that the tasks on
// the stack outlive it; the tick frees it when it unwinds.
struct TreeRun : RunFlags {
  std::unique_ptr<Task> root;
  std::vector<Task*> tasks;  // every task, parents before children
  std::shared_ptr<TreeRun> orphan;
};

class Behavior : public Component {
 public:
  enum class State { Inactive, Running, Paused, Completed };

  // Start the tree when the component starts, and again each time it is enabled.
  bool startWhenEnabled = true;
  // Start again from the top (next frame) each time the tree completes.
  bool restartWhenComplete = false;
  // Disabling the component pauses the tree instead of stopping it.
  bool pauseWhenDisabled = false;
  // After the tree completed or was stopped; `result()` says how it ended.
  std::function<void(Behavior&)> OnBehaviorEnd;

  Behavior() = default;
  ~Behavior() override;

  // The tree to run. A running tree is stopped and the new one started; so is the new one when
  // the Behavior was enabled without a tree; otherwise it starts with the next EnableBehavior.
  // Blackboard values of the same name and type are kept.
  void SetTree(std::shared_ptr<const BehaviorTreeAsset> tree);
  // SetTree with BehaviorTreeAsset::Load(name); false (and logged) when it cannot load.
  bool SetTreeName(const std::string& name);
  const std::shared_ptr<const BehaviorTreeAsset>& tree() const { return tree_; }

  // Starts the tree (from the top, after a stop or completion) or resumes a paused one.
  void EnableBehavior();
  // Stops the tree (running tasks end, OnBehaviorEnd runs), or with `pause` freezes it where it
  // is. Asked from inside the tree's own tick, it takes effect as soon as the running task returns:
  // no further task runs in that tick.
  void DisableBehavior(bool pause = false);

  State state() const { return state_; }
  bool isRunning() const { return state_ == State::Running; }
  // How the last run ended: the root's answer when it completed, Failure when it was stopped.
  TaskStatus result() const { return result_; }

  Blackboard& blackboard() { return blackboard_; }
  const Blackboard& blackboard() const { return blackboard_; }
  const BlackboardValue* GetVariable(std::string_view name) const { return blackboard_.Find(name); }
  template <class T>
  T GetVariable(std::string_view name) const {
    return blackboard_.Get<T>(name);
  }
  template <class T>
  bool SetVariable(const std::string& name, T&& value) {
    return blackboard_.Set(name, ToBlackboardValue(std::forward<T>(value)));
  }

  // Delivers a named event to the tree's listeners at once (tasks waiting for it, and handlers
  // registered here). Events sent before the tree instance is built reach no task.
  template <class... A>
  void SendEvent(const std::string& name, A&&... args) {
    DispatchEvent(name, EventArgs{ToBlackboardValue(std::forward<A>(args))...});
  }
  void DispatchEvent(const std::string& name, const EventArgs& args);
  int RegisterEvent(const std::string& name, EventHandler handler);
  void UnregisterEvent(int id);

  // The running instance's root task; null before the tree is built.
  Task* rootTask() const { return run_ ? run_->root.get() : nullptr; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  friend class Task;

  struct Listener {
    int id;
    std::string name;
    EventHandler handler;
    const Task* task;  // null for handlers registered on the Behavior
  };

  void Tick();
  bool BuildInstance();
  void DropInstance();
  void StopNow();
  void Complete(TaskStatus status);
  void EndRun();
  void RunDeferred(const Ref<Behavior>& self);
  void AddTaskListener(const Task* task, const std::string& name, EventHandler handler);

  std::shared_ptr<const BehaviorTreeAsset> tree_;
  std::shared_ptr<TreeRun> run_;
  TreeRun* ticking_ = nullptr;  // the instance whose tick is on the stack
  // Where the last tick began below the root, and the instance's changes count then; kept for the
  // next ticks while that count stands and the task still resumes (Composite::StillResumes).
  Task* resumeAt_ = nullptr;
  uint64_t resumeChanges_ = 0;
  Blackboard blackboard_;
  State state_ = State::Inactive;
  TaskStatus result_ = TaskStatus::Failure;
  bool hasStarted_ = false;  // Start ran
  bool hasRun_ = false;      // the instance ran before, so a new start resets its tasks
  // While the tree ticks or its end hooks run, requests to enable, disable or swap the tree
  // wait here and run, in order, right after.
  bool busy_ = false;
  bool waitingForTree_ = false;  // enabled without a tree: the next SetTree starts
  std::vector<std::function<void()>> deferred_;
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace fc
