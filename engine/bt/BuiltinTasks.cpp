/*
 * Turns a pushed event into an answer that ticks can poll, and measures a wait against game time.
 * The handler registered in OnAwake sets received_ and copies arguments to the blackboard; later
 * ticks read that flag, and OnEnd clears it once Success has been given.
 */
#include "engine/bt/BuiltinTasks.h"

#include "engine/core/Time.h"

namespace fc::bt {

void HasReceivedEvent::Describe(TaskFields<HasReceivedEvent>& f) {
  f.Field("eventName", &HasReceivedEvent::eventName);
  for (size_t i = 0; i < 3; ++i) {
    f.Field("storeArgument" + std::to_string(i + 1),
            FieldSetter(
                [i](Task& t, const std::string& text, const FieldContext& ctx, std::string& error) {
                  // The shortest accepted form has one character between the braces, so "{}" is
                  // refused and the name is never empty.
                  if (text.size() < 3 || text.front() != '{' || text.back() != '}') {
                    error = "an argument is stored in a variable: write \"{Name}\"";
                    return false;
                  }
                  std::string name = text.substr(1, text.size() - 2);
                  if (!ctx.variables || !ctx.variables->count(name)) {
                    error = "variable \"" + name + "\" is not declared";
                    return false;
                  }
                  static_cast<HasReceivedEvent&>(t).storeArgument[i] = name;
                  return true;
                }));
  }
}

void HasReceivedEvent::OnAwake() {
  if (eventName.empty()) return;
  RegisterEvent(eventName, [this](const EventArgs& args) {
    received_ = true;
    // An earlier Failure may have marked the task steady; that mark must go, as the next answer
    // will differ.
    SetSteady(false);
    Blackboard* board = blackboard();
    for (size_t i = 0; i < storeArgument.size() && i < args.size(); ++i)
      if (!storeArgument[i].empty() && board) board->Set(storeArgument[i], args[i]);
  });
}

void HasReceivedEvent::OnEnd() {
  if (lastStatus() == TaskStatus::Success)
    received_ = false;
  else
    SetSteady(true);  // Failure again, with nothing to notice, until the event comes
}

void Wait::OnStart() { start_ = Time::timeAsDouble(); }

// With a start at 10 and a duration of 1, a tick at 10.5 keeps running and one at 11 succeeds; a
// duration of 0 succeeds on the first tick.
TaskStatus Wait::OnUpdate() {
  // A little slack, as the frame times add up in floating point.
  return Time::timeAsDouble() - start_ + 1e-6 >= duration ? TaskStatus::Success
                                                          : TaskStatus::Running;
}

}  // namespace fc::bt
