// The shared description of an animated figure: its parameters (float, int, bool, trigger), its
// named states (length in seconds, looping, speed) and the transitions between them. Built in
// code once and shared by every Animator that plays it; each Animator keeps its own values.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// A parameter or state name as the number the Animator looks it up by (FNV-1a of the text).
int StringToHash(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int nameHash = 0;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If: a bool is true or a trigger is set. IfNot: a bool is false. Greater/Less: a float or int
// against the threshold. Equals/NotEqual: an int against the threshold.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::If;
  int parameter = 0;  // name hash
  float threshold = 0;
  bool valid = true;  // false when it names a missing parameter or one of the wrong type
  int index = -1;     // the parameter's place in the controller (and in each Animator's values)
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  float length = 1;  // seconds at speed 1; 0 or less plays as a single frame
  bool loop = true;
  float speed = 1;
  // Nothing leaves a final state (not even a transition from any state) but Animator::Play.
  bool isFinal = false;
};

class AnimatorController;

// A change of state, taken as soon as all its conditions hold (and its exit time is reached,
// when it has one). Transitions are instant: the poses are procedural and need no blending.
// Triggers its conditions test are consumed when it is taken.
struct AnimatorTransition {
  static constexpr int kAnyState = -1;

  int from = kAnyState;  // state index
  int to = -1;           // state index; -1 for a transition that named a missing state (ignored)
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  // Normalized time of the source state from which the transition may be taken (1 = the end of
  // its first play; on a looping state, the check is on the time since it was entered).
  float exitTime = 1;
  // For transitions from any state: may it restart the state it leads to? Off by default, so
  // a condition that stays true does not restart the state every frame.
  bool canTransitionToSelf = false;

  AnimatorTransition& If(std::string_view parameter);
  AnimatorTransition& IfNot(std::string_view parameter);
  AnimatorTransition& Greater(std::string_view parameter, float threshold);
  AnimatorTransition& Less(std::string_view parameter, float threshold);
  AnimatorTransition& Equals(std::string_view parameter, int value);
  AnimatorTransition& NotEqual(std::string_view parameter, int value);
  AnimatorTransition& ExitTime(float normalizedTime);
  AnimatorTransition& ToSelf(bool allowed = true);

 private:
  friend class AnimatorController;
  AnimatorTransition& Add(ConditionMode mode, std::string_view parameter, float threshold);
  const AnimatorController* owner_ = nullptr;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "") : name_(std::move(name)) {}
  AnimatorController(const AnimatorController&) = delete;
  AnimatorController& operator=(const AnimatorController&) = delete;

  const std::string& name() const { return name_; }

  // Adding a parameter or state whose name is taken is refused and logged.
  AnimatorController& AddBool(std::string name, bool initial = false);
  AnimatorController& AddTrigger(std::string name);
  AnimatorController& AddFloat(std::string name, float initial = 0);
  AnimatorController& AddInt(std::string name, int initial = 0);
  // The first state added is the default one unless SetDefaultState says otherwise.
  AnimatorState& AddState(std::string name, float length = 1, bool loop = true, float speed = 1);
  void SetDefaultState(std::string_view name);

  // A transition between named states, or from whatever the current state is. A missing state
  // is logged and the transition is never taken.
  AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
  AnimatorTransition& AddAnyStateTransition(std::string_view to);

  const std::deque<AnimatorParameter>& parameters() const { return parameters_; }
  const std::deque<AnimatorState>& states() const { return states_; }
  const std::deque<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return states_.empty() ? -1 : defaultState_; }
  int FindState(int nameHash) const;      // index, or -1
  int FindParameter(int nameHash) const;  // index, or -1
  // Grows with every state and transition added, so users of the lists can tell they changed.
  uint64_t revision() const { return revision_; }

 private:
  bool NameTaken(const std::string& name) const;
  int StateIndex(std::string_view name) const;

  std::string name_;
  std::deque<AnimatorParameter> parameters_;
  std::deque<AnimatorState> states_;
  std::deque<AnimatorTransition> transitions_;
  int defaultState_ = 0;
  uint64_t revision_ = 1;
};

}  // namespace fc
