// The built-in leaf tasks: waiting for a named event, and waiting for a time.
#pragma once

#include <array>
#include <string>

#include "engine/bt/Task.h"
#include "engine/bt/TaskRegistry.h"

namespace fc::bt {

// Success once the event `eventName` has reached the tree, Failure until then. It listens from
// the moment the tree instance is built, so an event sent while this task is not being ticked
// still counts; the event is used up when the task answers Success, and forgotten when the tree
// restarts. The event's first arguments can be stored in tree variables: storeArgument1..3 =
// "{Variable}" (an argument of another type than the variable is refused and logged).
class HasReceivedEvent : public Conditional {
 public:
  std::string eventName;
  std::array<std::string, 3> storeArgument;  // variable names; empty: not stored

  static void Describe(TaskFields<HasReceivedEvent>& f);
  bool received() const { return received_; }

 protected:
  void OnAwake() override;
  TaskStatus OnUpdate() override { return received_ ? TaskStatus::Success : TaskStatus::Failure; }
  void OnEnd() override;
  void OnReset() override { received_ = false; }

 private:
  bool received_ = false;
};

// Running for `duration` seconds of game time from its start (scaled by the time scale), then
// Success.
class Wait : public Action {
 public:
  float duration = 1.f;

  static void Describe(TaskFields<Wait>& f) { f.Field("duration", &Wait::duration); }

 protected:
  void OnStart() override;
  TaskStatus OnUpdate() override;

 private:
  double start_ = 0;
};

}  // namespace fc::bt
