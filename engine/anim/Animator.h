// Plays an AnimatorController on a GameObject: its own parameter values, the current state and
// its time, advanced every frame by Time::deltaTime (so the time scale applies) times `speed`
// and the state's speed. Callbacks tell when a state is entered (for the procedural poses) and
// when a state reaches a normalized time (a strike frame, a footstep).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace fc {

struct AnimatorStateInfo {
  std::string name;
  int nameHash = 0;
  // Time since the state was entered, in plays of the state: 0.5 is half way through the first
  // play, 2.25 a quarter into the third loop. A state that does not loop holds its last pose
  // past 1 while the time goes on.
  float normalizedTime = 0;
  float length = 0;  // seconds at speed 1
  float speed = 1;
  bool loop = false;

  bool IsName(std::string_view n) const { return StringToHash(n) == nameHash; }
};

class Animator : public Component {
 public:
  // A multiplier on every state's playback; negative values count as 0.
  float speed = 1;
  // Plays on unscaled time, for figures that move while the game is paused.
  bool useUnscaledTime = false;
  std::function<void(const AnimatorStateInfo&)> onStateEnter;

  // Resets the parameters to the controller's defaults and enters its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  static int StringToHash(std::string_view name) { return fc::StringToHash(name); }

  // A missing parameter, or one of another type, is logged and changes nothing (reads as 0 or
  // false). GetBool also reads whether a trigger is set.
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
  void SetBool(int id, bool value) { SetBool(id, value, {}); }
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
  bool GetBool(int id) const { return GetBool(id, {}); }
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
  void SetFloat(int id, float value) { SetFloat(id, value, {}); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
  float GetFloat(int id) const { return GetFloat(id, {}); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
  void SetInteger(int id, int value) { SetInteger(id, value, {}); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
  int GetInteger(int id) const { return GetInteger(id, {}); }
  // A trigger stays set until a transition testing it is taken (which consumes it) or it is reset.
  void SetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), true, name); }
  void SetTrigger(int id) { SetTriggerValue(id, true, {}); }
  void ResetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), false, name); }
  void ResetTrigger(int id) { SetTriggerValue(id, false, {}); }

  // Enters a state at once (even out of a final state), at `normalizedTime` into it.
  void Play(std::string_view stateName, float normalizedTime = 0) {
    Play(StringToHash(stateName), normalizedTime, stateName);
  }
  void Play(int stateHash, float normalizedTime = 0) { Play(stateHash, normalizedTime, {}); }
  bool HasState(std::string_view stateName) const;

  // The current state (empty, with no controller or states).
  AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;

  // Calls `fn` each time the state reaches `normalizedTime` within a play (0..1; once per loop
  // on a looping state; 0 fires on entering the state). Returns an id for RemoveEvent.
  int AddEvent(std::string_view stateName, float normalizedTime, std::function<void()> fn);
  void RemoveEvent(int id);

 protected:
  void Update() override;
  void OnDisable() override { Wake(); }

 private:
  struct Param {
    int hash;
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Event {
    int id;
    int stateHash;
    float time;
    std::function<void()> fn;
  };

  Param* FindParam(int id, AnimatorParameterType type, std::string_view name,
                   bool allowTrigger = false);
  const Param* FindParam(int id, AnimatorParameterType type, std::string_view name,
                         bool allowTrigger = false) const;
  void SetBool(int id, bool value, std::string_view name);
  bool GetBool(int id, std::string_view name) const;
  void SetFloat(int id, float value, std::string_view name);
  float GetFloat(int id, std::string_view name) const;
  void SetInteger(int id, int value, std::string_view name);
  int GetInteger(int id, std::string_view name) const;
  void SetTriggerValue(int id, bool value, std::string_view name);
  void Play(int stateHash, float normalizedTime, std::string_view name);

  void Advance(double dt);
  // Enters `state`; false when a callback destroyed this Animator.
  bool Enter(int state, double normalizedTime);
  // Both take the current state, looked up once by the caller.
  bool FireEvents(const AnimatorState* s, double from, double to);
  const AnimatorTransition* FindTransition(const AnimatorState* s) const;
  bool Holds(const AnimatorTransition& t) const;
  const AnimatorState* CurrentState() const { return state_; }
  // Whether the last search that found no transition still holds (see Quiet).
  bool StillQuiet() const;

  std::shared_ptr<const AnimatorController> controller_;
  // The controller's transitions sorted once for the per-frame search: those from any state,
  // then those of each state, each in the order added.
  void IndexTransitions() const;
  mutable std::vector<const AnimatorTransition*> fromAny_;
  mutable std::vector<std::vector<const AnimatorTransition*>> fromState_;
  mutable uint64_t indexedRevision_ = 0;  // the controller's revision the index was made from
  std::vector<Param> params_;
  std::vector<Event> events_;
  int nextEvent_ = 1;
  int current_ = -1;
  // The controller's entry for current_ (its states never move), or null.
  const AnimatorState* state_ = nullptr;
  double time_ = 0;  // normalized time in the current state
  uint64_t entries_ =
      0;  // counts state entries, so callbacks can tell the state changed under them
  // Counts changes of the parameter values (a value set to what it holds is no change).
  uint64_t values_ = 0;
  template <class T>
  void Change(T& slot, T value) {
    if (slot != value) {
      ++values_;
      Wake();
    }
    slot = value;
  }
  // Dozing: in a state that no transition can leave until a value changes, and with no events,
  // the animator stops advancing frame by frame; its time follows from its clock when it is read
  // and when it wakes (a value changes, a state is played, an event added, `speed` or the clock
  // changed, it is disabled). The time so computed may differ from the frame-by-frame sum in its
  // last bits; what the state machine decides does not depend on it.
  struct Doze {
    bool on = false;
    double clock = 0;  // the clock when it dozed off
    double base = 0;   // the normalized time then
    double rate = 0;   // normalized time per second of the clock
    float speed = 1;
    bool unscaled = false;
  };
  Doze doze_;
  static double Clock(bool unscaled);
  double Now() const {
    return doze_.on ? doze_.base + (Clock(doze_.unscaled) - doze_.clock) * doze_.rate : time_;
  }
  void Wake() {
    if (!doze_.on) return;
    time_ = Now();
    doze_.on = false;
  }
  void MaybeDoze(const AnimatorState* s, double rate);
  // The last transition search that found nothing: its state, entry and values, and the
  // normalized time from which an exit time may let a transition through.
  struct Quiet {
    int state = -1;
    uint64_t entry = 0;
    uint64_t values = 0;
    double until = 0;
  };
  mutable Quiet quiet_;
};

}  // namespace fc
