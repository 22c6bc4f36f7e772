#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fc {

namespace {
// Frame times add up in floating point; a time this close to a mark counts as having reached it.
constexpr double kSlack = 1e-6;

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

std::string Describe(int id, std::string_view name) {
  return name.empty() ? fmt::format("#{}", id) : fmt::format("\"{}\"", name);
}
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  params_.clear();
  fromAny_.clear();
  fromState_.clear();
  ++values_;
  doze_.on = false;
  current_ = -1;
  state_ = nullptr;
  time_ = 0;
  if (!controller_) return;
  for (auto& p : controller_->parameters())
    params_.push_back({p.nameHash, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
  IndexTransitions();
  if (controller_->defaultState() >= 0) Enter(controller_->defaultState(), 0);
}

// A controller may still gain states and transitions after it is handed out; the index follows.
void Animator::IndexTransitions() const {
  fromAny_.clear();
  fromState_.assign(controller_->states().size(), {});
  indexedRevision_ = controller_->revision();
  quiet_.state = -1;
  for (auto& t : controller_->transitions()) {
    if (t.to < 0) continue;
    if (t.from == AnimatorTransition::kAnyState)
      fromAny_.push_back(&t);
    else if (t.from >= 0 && static_cast<size_t>(t.from) < fromState_.size())
      fromState_[static_cast<size_t>(t.from)].push_back(&t);
  }
}

// ---- parameters ----

Animator::Param* Animator::FindParam(int id, AnimatorParameterType type, std::string_view name,
                                     bool allowTrigger) {
  return const_cast<Param*>(std::as_const(*this).FindParam(id, type, name, allowTrigger));
}

const Animator::Param* Animator::FindParam(int id, AnimatorParameterType type,
                                           std::string_view name, bool allowTrigger) const {
  for (auto& p : params_) {
    if (p.hash != id) continue;
    if (p.type == type || (allowTrigger && p.type == AnimatorParameterType::Trigger)) return &p;
    Log::Warningf("Animator: parameter {} is a {}, not a {}", Describe(id, name), TypeName(p.type),
                  TypeName(type));
    return nullptr;
  }
  Log::Warningf("Animator: parameter {} does not exist", Describe(id, name));
  return nullptr;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
  if (Param* p = FindParam(id, AnimatorParameterType::Bool, name)) Change(p->b, value);
}
bool Animator::GetBool(int id, std::string_view name) const {
  const Param* p = FindParam(id, AnimatorParameterType::Bool, name, true);
  return p && p->b;
}
void Animator::SetFloat(int id, float value, std::string_view name) {
  if (Param* p = FindParam(id, AnimatorParameterType::Float, name)) Change(p->f, value);
}
float Animator::GetFloat(int id, std::string_view name) const {
  const Param* p = FindParam(id, AnimatorParameterType::Float, name);
  return p ? p->f : 0.f;
}
void Animator::SetInteger(int id, int value, std::string_view name) {
  if (Param* p = FindParam(id, AnimatorParameterType::Int, name)) Change(p->i, value);
}
int Animator::GetInteger(int id, std::string_view name) const {
  const Param* p = FindParam(id, AnimatorParameterType::Int, name);
  return p ? p->i : 0;
}
void Animator::SetTriggerValue(int id, bool value, std::string_view name) {
  if (Param* p = FindParam(id, AnimatorParameterType::Trigger, name)) Change(p->b, value);
}

// ---- states ----

bool Animator::HasState(std::string_view stateName) const {
  return controller_ && controller_->FindState(StringToHash(stateName)) >= 0;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int /*layer*/) const {
  AnimatorStateInfo info;
  if (const AnimatorState* s = CurrentState()) {
    info.name = s->name;
    info.nameHash = s->nameHash;
    info.normalizedTime = static_cast<float>(Now());
    info.length = s->length;
    info.speed = s->speed;
    info.loop = s->loop;
  }
  return info;
}

void Animator::Play(int stateHash, float normalizedTime, std::string_view name) {
  int index = controller_ ? controller_->FindState(stateHash) : -1;
  if (index < 0) {
    Log::Warningf("Animator: state {} does not exist", Describe(stateHash, name));
    return;
  }
  Enter(index, std::max(0.f, normalizedTime));
}

bool Animator::Enter(int state, double normalizedTime) {
  doze_.on = false;
  current_ = state;
  state_ = &controller_->states()[static_cast<size_t>(state)];
  time_ = normalizedTime;
  uint64_t entry = ++entries_;
  Ref<Animator> self(this);
  if (onStateEnter) {
    auto callback = onStateEnter;
    callback(GetCurrentStateInfo());
    if (!self) return false;
    if (entries_ != entry) return true;  // the callback moved on to another state itself
  }
  if (normalizedTime == 0) {
    // Events at the very start fire on entry; FireEvents only sees times after `from`.
    int hash = CurrentState()->nameHash;
    std::vector<int> due;
    for (auto& e : events_)
      if (e.stateHash == hash && e.time <= 0) due.push_back(e.id);
    for (int id : due) {
      auto it =
          std::find_if(events_.begin(), events_.end(), [&](const Event& e) { return e.id == id; });
      if (it == events_.end()) continue;
      auto fn = it->fn;
      fn();
      if (!self) return false;
      if (entries_ != entry) return true;
    }
  }
  return true;
}

// ---- events ----

int Animator::AddEvent(std::string_view stateName, float normalizedTime, std::function<void()> fn) {
  Wake();
  int id = nextEvent_++;
  events_.push_back({id, StringToHash(stateName), std::max(0.f, normalizedTime), std::move(fn)});
  return id;
}

void Animator::RemoveEvent(int id) {
  std::erase_if(events_, [&](const Event& e) { return e.id == id; });
}

bool Animator::FireEvents(const AnimatorState* s, double from, double to) {
  if (!s || to <= from || events_.empty()) return true;
  // Every moment in (from, to] where an event's time falls, in time order: on a looping state
  // an event at t falls at k + t for each play k.
  struct Due {
    double at;
    int id;
  };
  std::vector<Due> due;
  for (auto& e : events_) {
    if (e.stateHash != s->nameHash) continue;
    if (!s->loop) {
      if (from + kSlack < e.time && e.time <= to + kSlack) due.push_back({e.time, e.id});
      continue;
    }
    double t = e.time;
    double first = std::floor(from - t + kSlack) + 1;  // the first play k with k + t > from
    for (double k = std::max(first, 0.0); k + t <= to + kSlack && due.size() < 1024; k += 1) {
      if (k == 0 && t <= 0) continue;  // fired on entry
      due.push_back({k + t, e.id});
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
  uint64_t entry = entries_;
  Ref<Animator> self(this);
  for (auto& d : due) {
    auto it =
        std::find_if(events_.begin(), events_.end(), [&](const Event& e) { return e.id == d.id; });
    if (it == events_.end()) continue;  // removed by an earlier callback
    auto fn = it->fn;
    fn();
    if (!self) return false;
    if (entries_ != entry)
      return true;  // a callback changed the state: the rest belong to the old one
  }
  return true;
}

// ---- the frame ----

double Animator::Clock(bool unscaled) {
  return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

void Animator::MaybeDoze(const AnimatorState* s, double rate) {
  // Only while nothing but a change of value (or a call) can move it on: a final state, or a
  // quiet search that no exit time will end; and only at a time proportional to the clock.
  if (!events_.empty() || !(s->length > 0)) return;
  if (!s->isFinal && quiet_.until != std::numeric_limits<double>::infinity()) return;
  doze_ = {true, Clock(useUnscaledTime), time_, rate / s->length, speed, useUnscaledTime};
}

void Animator::Update() {
  if (doze_.on) {
    if (speed == doze_.speed && useUnscaledTime == doze_.unscaled &&
        indexedRevision_ == controller_->revision())
      return;
    // Changed since the last frame: the time up to it at the old rate, this frame at the new.
    const TimeState& t = *detail::g_time;
    const double frame = doze_.unscaled ? t.unscaledDeltaTime : t.deltaTime;
    time_ = doze_.base + (Clock(doze_.unscaled) - frame - doze_.clock) * doze_.rate;
    doze_.on = false;
  }
  double dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  Advance(dt);
}

void Animator::Advance(double dt) {
  const AnimatorState* s = CurrentState();
  if (!s) return;
  double rate = std::max(0.f, speed) * std::max(0.f, s->speed);
  double step = s->length > 0 ? dt * rate / s->length : (dt * rate > 0 ? 1.0 : 0.0);
  double from = time_;
  time_ += step;
  uint64_t entry = entries_;
  if (!events_.empty()) {
    if (!FireEvents(s, from, time_)) return;
    if (entries_ != entry) return;  // an event played another state
    s = CurrentState();             // a callback may have changed the controller
  }
  // One transition a frame: a state entered now plays from the next frame. Without events the
  // state is still the one found above.
  if (s->isFinal || StillQuiet()) {
    MaybeDoze(s, rate);
    return;
  }
  if (const AnimatorTransition* t = FindTransition(s)) {
    for (auto& c : t->conditions)
      for (auto& p : params_)
        if (p.hash == c.parameter && p.type == AnimatorParameterType::Trigger) Change(p.b, false);
    Enter(t->to, 0);
  }
}

const AnimatorTransition* Animator::FindTransition(const AnimatorState* s) const {
  if (!s || s->isFinal) return nullptr;
  if (indexedRevision_ != controller_->revision()) IndexTransitions();
  if (StillQuiet()) return nullptr;
  // Transitions from any state come first, then the current state's, each in the order added.
  double until = std::numeric_limits<double>::infinity();
  auto holds = [&](const AnimatorTransition& t) {
    if (t.hasExitTime && time_ + kSlack < t.exitTime) {
      until = std::min(until, static_cast<double>(t.exitTime));
      return false;
    }
    return Holds(t);
  };
  for (const AnimatorTransition* t : fromAny_)
    if ((t->to != current_ || t->canTransitionToSelf) && holds(*t)) return t;
  for (const AnimatorTransition* t : fromState_[static_cast<size_t>(current_)])
    if (holds(*t)) return t;
  quiet_ = {current_, entries_, values_, until};
  return nullptr;
}

// A search that found nothing finds nothing again while the controller, the state, its entry and
// the values stay as they were, until the earliest exit time that held a transition back.
bool Animator::StillQuiet() const {
  return quiet_.state == current_ && quiet_.entry == entries_ && quiet_.values == values_ &&
         time_ + kSlack < quiet_.until && indexedRevision_ == controller_->revision();
}

bool Animator::Holds(const AnimatorTransition& t) const {
  if (t.hasExitTime && time_ + kSlack < t.exitTime) return false;
  for (auto& c : t.conditions) {
    if (!c.valid) return false;
    // The Animator's values are laid out as the controller's parameters.
    const Param* p = nullptr;
    if (c.index >= 0 && static_cast<size_t>(c.index) < params_.size() &&
        params_[static_cast<size_t>(c.index)].hash == c.parameter)
      p = &params_[static_cast<size_t>(c.index)];
    else
      for (auto& q : params_)
        if (q.hash == c.parameter) p = &q;
    if (!p) return false;
    double v = p->type == AnimatorParameterType::Float ? p->f : p->i;
    switch (c.mode) {
      case ConditionMode::If:
        if (!p->b) return false;
        break;
      case ConditionMode::IfNot:
        if (p->b) return false;
        break;
      case ConditionMode::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(v < c.threshold)) return false;
        break;
      case ConditionMode::Equals:
        if (p->i != static_cast<int>(c.threshold)) return false;
        break;
      case ConditionMode::NotEqual:
        if (p->i == static_cast<int>(c.threshold)) return false;
        break;
    }
  }
  return true;
}

}  // namespace fc
