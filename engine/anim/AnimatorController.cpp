/*
 * Builds the parameters, states and transitions of an animation controller, turning each name into
 * a hash and then into a list index at the moment of the call. Order therefore matters: states
 * must exist before a transition names them, and parameters before a condition tests them. A name
 * that cannot be resolved is logged, and the transition or condition is still stored, marked so
 * that it can be told apart. Entries are only ever appended, so an index or reference handed out
 * earlier stays good while the controller lives.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace fc {

// The arithmetic is unsigned so that overflow wraps, and the bytes are read as unsigned char so
// that those above 127 are not sign-extended. Results above 2147483647 come out negative as an
// int, so the sign of a hash means nothing.
int StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// ---- transitions ----

AnimatorTransition& AnimatorTransition::Add(ConditionMode mode, std::string_view parameter,
                                            float threshold) {
  // The condition starts out valid and is marked down below. Without an owner no parameter can be
  // looked up, so the index becomes -1 and the condition ends up invalid.
  AnimatorCondition c{mode, StringToHash(parameter), threshold, true};
  int index = owner_ ? owner_->FindParameter(c.parameter) : -1;
  c.index = index;
  if (index < 0) {
    Log::Errorf("Animator: a transition tests the missing parameter \"{}\"", parameter);
    c.valid = false;
  } else {
    auto type = owner_->parameters()[static_cast<size_t>(index)].type;
    bool fits = false;
    switch (mode) {
      case ConditionMode::If:
        // A trigger can be tested only for being set: If accepts it, while IfNot below takes bools
        // alone.
        fits = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        break;
      case ConditionMode::IfNot: fits = type == AnimatorParameterType::Bool; break;
      case ConditionMode::Greater:
      case ConditionMode::Less:
        fits = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        break;
      case ConditionMode::Equals:
      // Exact comparison is kept to ints; a float parameter has to use Greater or Less.
      case ConditionMode::NotEqual: fits = type == AnimatorParameterType::Int; break;
    }
    if (!fits) {
      Log::Errorf("Animator: parameter \"{}\" cannot be tested that way", parameter);
      c.valid = false;
    }
  }
  // Stored even when invalid, with the flag telling so. Dropping it would leave the transition
  // with fewer conditions than were asked for, and so easier to take.
  conditions.push_back(c);
  return *this;
}

AnimatorTransition& AnimatorTransition::If(std::string_view p) {
  return Add(ConditionMode::If, p, 0);
}
AnimatorTransition& AnimatorTransition::IfNot(std::string_view p) {
  return Add(ConditionMode::IfNot, p, 0);
}
AnimatorTransition& AnimatorTransition::Greater(std::string_view p, float t) {
  return Add(ConditionMode::Greater, p, t);
}
AnimatorTransition& AnimatorTransition::Less(std::string_view p, float t) {
  return Add(ConditionMode::Less, p, t);
}
// The value travels in the float threshold, which holds whole numbers exactly up to 16777216 in
// size.
AnimatorTransition& AnimatorTransition::Equals(std::string_view p, int v) {
  return Add(ConditionMode::Equals, p, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string_view p, int v) {
  return Add(ConditionMode::NotEqual, p, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::ExitTime(float t) {
  // exitTime has a default of 1 even when unused, so this flag is what says that it counts. A
  // second call replaces the first time.
  hasExitTime = true;
  exitTime = t;
  return *this;
}
AnimatorTransition& AnimatorTransition::ToSelf(bool allowed) {
  canTransitionToSelf = allowed;
  return *this;
}

// ---- controller ----

bool AnimatorController::NameTaken(const std::string& name) const {
  // Compares hashes across all parameter types, so a bool and an int cannot share a name, and two
  // texts with the same hash would count as one name.
  if (FindParameter(StringToHash(name)) >= 0) {
    Log::Errorf("Animator: controller \"{}\" already has a parameter \"{}\"", name_, name);
    return true;
  }
  return false;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool initial) {
  // A refused name leaves the earlier parameter with its type and default, and the chain of calls
  // goes on. The other Add methods for parameters do the same.
  if (NameTaken(name)) return *this;
  AnimatorParameter p;
  // The hash must be taken before the next line moves the text out of name.
  p.nameHash = StringToHash(name);
  p.name = std::move(name);
  p.type = AnimatorParameterType::Bool;
  p.defaultBool = initial;
  parameters_.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
  // There is no initial value to pass: a trigger keeps defaultBool at false.
  if (NameTaken(name)) return *this;
  AnimatorParameter p;
  p.nameHash = StringToHash(name);
  p.name = std::move(name);
  p.type = AnimatorParameterType::Trigger;
  parameters_.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float initial) {
  if (NameTaken(name)) return *this;
  AnimatorParameter p;
  p.nameHash = StringToHash(name);
  p.name = std::move(name);
  p.type = AnimatorParameterType::Float;
  p.defaultFloat = initial;
  parameters_.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddInt(std::string name, int initial) {
  if (NameTaken(name)) return *this;
  AnimatorParameter p;
  p.nameHash = StringToHash(name);
  p.name = std::move(name);
  p.type = AnimatorParameterType::Int;
  p.defaultInt = initial;
  parameters_.push_back(std::move(p));
  return *this;
}

// A taken name returns the state already there, unchanged: the length, loop and speed passed with
// the second call are ignored, but edits through the returned reference reach the first state.
AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop,
                                            float speed) {
  int existing = StateIndex(name);
  if (existing >= 0) {
    Log::Errorf("Animator: controller \"{}\" already has a state \"{}\"", name_, name);
    return states_[static_cast<size_t>(existing)];
  }
  AnimatorState s;
  s.nameHash = StringToHash(name);
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.speed = speed;
  states_.push_back(std::move(s));
  ++revision_;
  // states_ is a deque, so adding more states at the end does not invalidate this reference; a
  // vector could move its elements and leave callers with a dangling one.
  return states_.back();
}

// Stores an index, so the state must have been added already. A missing name keeps the previous
// default, and the revision does not change either way.
void AnimatorController::SetDefaultState(std::string_view name) {
  int i = StateIndex(name);
  if (i < 0) {
    Log::Errorf("Animator: controller \"{}\" has no state \"{}\" to start in", name_, name);
    return;
  }
  defaultState_ = i;
}

int AnimatorController::StateIndex(std::string_view name) const {
  return FindState(StringToHash(name));
}

// Scans in order and returns the first match. The hash may be negative; only the returned index
// uses -1 for not found.
int AnimatorController::FindState(int nameHash) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
  AnimatorTransition t;
  // Set before the reference is returned, because the conditions chained onto it look up their
  // parameters through the owner.
  t.owner_ = this;
  t.from = StateIndex(from);
  t.to = StateIndex(to);
  if (t.from < 0 || t.to < 0) {
    Log::Errorf("Animator: controller \"{}\": transition \"{}\" -> \"{}\" names a missing state",
                name_, from, to);
    // StateIndex returns -1 for a missing state, which is also kAnyState. Left alone, a misspelled
    // source would read as a transition from any state, hence the -2 below.
    t.to = -1;
    t.from = -2;  // never matches a state
  }
  transitions_.push_back(std::move(t));
  // Counts the transition itself; conditions chained on afterwards do not raise the revision.
  ++revision_;
  return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
  AnimatorTransition t;
  t.owner_ = this;
  t.from = AnimatorTransition::kAnyState;
  t.to = StateIndex(to);
  // Here from is rightly -1, so only to shows that the transition is unusable. It is still stored,
  // which gives the caller a reference to chain on.
  if (t.to < 0)
    Log::Errorf("Animator: controller \"{}\": transition to the missing state \"{}\"", name_, to);
  transitions_.push_back(std::move(t));
  ++revision_;
  return transitions_.back();
}

}  // namespace fc
