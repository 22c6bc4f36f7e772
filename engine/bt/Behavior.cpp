#include "engine/bt/Behavior.h"

#include <algorithm>

#include "engine/bt/Decorators.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

Behavior::~Behavior() {
  // A tick may still be on the stack (the object destroyed at once from inside a task): the
  // tasks it keeps alive must not call back into us.
  if (run_) {
    run_->halted = true;
    run_->ownerGone = true;
    if (ticking_ == run_.get()) ticking_->orphan = std::move(run_);
  }
}

// ---- lifecycle ----

void Behavior::Start() {
  hasStarted_ = true;
  if (startWhenEnabled) EnableBehavior();
}

void Behavior::OnEnable() {
  if (!hasStarted_) return;  // Start runs first and decides
  if (state_ == State::Paused || startWhenEnabled) EnableBehavior();
}

void Behavior::OnDisable() { DisableBehavior(pauseWhenDisabled); }

void Behavior::OnDestroy() {
  if (state_ == State::Running || state_ == State::Paused) DisableBehavior(false);
}

void Behavior::Update() { Tick(); }

// ---- the tree ----

void Behavior::SetTree(std::shared_ptr<const BehaviorTreeAsset> tree) {
  if (busy_) {
    if (state_ == State::Running && run_) run_->halted = true;
    deferred_.push_back([this, tree] { SetTree(tree); });
    return;
  }
  bool start = state_ == State::Running || waitingForTree_;
  if (state_ == State::Running || state_ == State::Paused) StopNow();
  DropInstance();
  tree_ = std::move(tree);
  state_ = State::Inactive;
  if (start) EnableBehavior();
}

bool Behavior::SetTreeName(const std::string& name) {
  auto tree = BehaviorTreeAsset::Load(name);
  if (!tree) return false;
  SetTree(std::move(tree));
  return true;
}

bool Behavior::BuildInstance() {
  if (run_) return true;
  if (!tree_) {
    Log::Warningf("Behavior: \"{}\" has no tree to run",
                  gameObject() ? gameObject()->name() : std::string("?"));
    waitingForTree_ = true;
    return false;
  }
  auto root = tree_->Instantiate();
  if (!root) return false;
  for (auto& v : tree_->variables()) blackboard_.Declare(v.name, v.value);
  auto run = std::make_shared<TreeRun>();
  run->root = std::move(root);
  run->root->Attach(this, run.get(), run->tasks);
  run_ = run;
  resumeAt_ = nullptr;
  hasRun_ = false;
  Ref<Behavior> self(this);
  for (Task* t : run->tasks) {
    t->OnAwake();
    if (!self || run_ != run) return false;
  }
  return true;
}

void Behavior::DropInstance() {
  std::erase_if(listeners_, [](const Listener& l) { return l.task != nullptr; });
  run_.reset();
  resumeAt_ = nullptr;
  hasRun_ = false;
}

// ---- running ----

void Behavior::EnableBehavior() {
  if (busy_) {
    deferred_.push_back([this] { EnableBehavior(); });
    return;
  }
  if (state_ == State::Running) return;
  if (state_ == State::Paused) {
    state_ = State::Running;
    return;
  }
  waitingForTree_ = false;
  if (!BuildInstance()) return;
  if (hasRun_)
    for (Task* t : run_->tasks) t->ResetRun();
  hasRun_ = true;
  state_ = State::Running;
}

void Behavior::DisableBehavior(bool pause) {
  if (busy_) {
    if (state_ == State::Running && run_) run_->halted = true;
    deferred_.push_back([this, pause] { DisableBehavior(pause); });
    return;
  }
  waitingForTree_ = false;
  if (state_ != State::Running && state_ != State::Paused) return;
  if (pause) {
    state_ = State::Paused;
    return;
  }
  StopNow();
}

// The tick of every frame takes no reference counts: a destructor that runs meanwhile leaves the
// instance to the tick (TreeRun::orphan), which frees it on the way out.
void Behavior::Tick() {
  if (state_ != State::Running || !run_ || busy_) return;
  TreeRun* run = run_.get();
  busy_ = true;
  ticking_ = run;
  // Started below the root, the tick answers what the root would: Running. A tick that started
  // there changed nothing above it, so the same place holds for the next one unless something
  // else did (a tick from the root is never taken for one: it leaves no place kept).
  Task* entry = resumeAt_;
  if (!entry || resumeChanges_ != run->changes || !Composite::StillResumes(entry)) {
    entry = Composite::ResumePoint(run->root.get());
    resumeAt_ = entry;
    resumeChanges_ = run->changes;
  }
  TaskStatus s = entry ? entry->Tick() : run->root->Tick();
  if (run->ownerGone) {
    std::shared_ptr<TreeRun> gone = std::move(run->orphan);  // this Behavior is gone as well
    return;
  }
  ticking_ = nullptr;
  if (!IsAlive()) return;  // destroyed (not yet freed): nothing more runs for it
  busy_ = false;
  bool halted = run->halted;
  run->halted = false;
  if (!halted && s != TaskStatus::Running) {
    Ref<Behavior> self(this);
    Complete(s);
    if (self) RunDeferred(self);
    return;
  }
  if (!deferred_.empty()) RunDeferred(Ref<Behavior>(this));
}

void Behavior::Complete(TaskStatus status) {
  state_ = State::Completed;
  result_ = status;
  EndRun();
  if (state_ == State::Completed && restartWhenComplete && !busy_) EnableBehavior();
}

void Behavior::StopNow() {
  if (!run_) {
    state_ = State::Inactive;
    return;
  }
  std::shared_ptr<TreeRun> run = run_;
  Ref<Behavior> self(this);
  state_ = State::Inactive;
  result_ = TaskStatus::Failure;
  busy_ = true;
  run->root->Abort();
  if (run->ownerGone || !self) return;
  busy_ = false;
  EndRun();
}

// Tells the tasks, then the game, that the run is over.
void Behavior::EndRun() {
  std::shared_ptr<TreeRun> run = run_;
  Ref<Behavior> self(this);
  if (run) {
    busy_ = true;
    for (Task* t : run->tasks) {
      t->OnBehaviorComplete();
      if (run->ownerGone || !self) return;
    }
    busy_ = false;
  }
  if (OnBehaviorEnd) {
    auto callback = OnBehaviorEnd;  // the callback may replace itself
    callback(*this);
    if (!self) return;
  }
  RunDeferred(self);
}

void Behavior::RunDeferred(const Ref<Behavior>& self) {
  while (self && !busy_ && !deferred_.empty()) {
    auto calls = std::move(deferred_);
    deferred_.clear();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (!self) return;
      if (busy_) {
        // Still inside a hook of an earlier call: keep the rest for after it.
        deferred_.insert(deferred_.begin(), calls.begin() + static_cast<long>(i), calls.end());
        return;
      }
      calls[i]();
    }
  }
}

// ---- events ----

void Behavior::DispatchEvent(const std::string& name, const EventArgs& args) {
  std::vector<int> ids;
  for (auto& l : listeners_)
    if (l.name == name) ids.push_back(l.id);
  Ref<Behavior> self(this);
  for (int id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) continue;  // removed by an earlier handler
    EventHandler handler = it->handler;
    handler(args);
    if (!self) return;
  }
}

int Behavior::RegisterEvent(const std::string& name, EventHandler handler) {
  int id = nextListener_++;
  listeners_.push_back({id, name, std::move(handler), nullptr});
  return id;
}

void Behavior::UnregisterEvent(int id) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

void Behavior::AddTaskListener(const Task* task, const std::string& name, EventHandler handler) {
  listeners_.push_back({nextListener_++, name, std::move(handler), task});
}

}  // namespace fc
