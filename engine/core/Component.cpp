/*
 * Turns changes of a component's flags into hook calls and keeps the engine's frame walks in step
 * with them. SetEnabled goes through DoAwake and DoEnable, or DoDisable; the latter two call
 * Relive, which tells the engine only when liveness flips. Routines are handed to the current
 * engine, and without one these calls do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace fc {

Component::~Component() {
  if (Engine* e = Engine::Current()) {
    e->StopRoutinesOf(this);
    e->Unregister(this);
  }
}

void Component::Relive() {
  const bool live = started_ && onEnableCalled_ && !destroyQueued_;
  if (live == live_) return;
  live_ = live;
  if (Engine* e = Engine::Current()) (live ? e->JoinWalks(this) : e->LeaveWalks(this));
}

void Component::SetResting(bool resting) {
  if (resting_ == resting) return;
  resting_ = resting;
  if (Engine* e = Engine::Current()) e->RestChanged(this);
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::DropFromWalk(bool late) {
  if (Engine* e = Engine::Current())
    e->DropFromWalks(this, late);
  else
    (late ? noLateUpdate_ : noUpdate_) = true;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyQueued_;
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // In an inactive hierarchy or once queued for destruction, only the flag changes and no hook
  // runs.
  if (!owner_ || !owner_->activeInHierarchy() || destroyQueued_) return;
  if (value) {
    DoAwake();
    DoEnable();
  } else {
    DoDisable();
  }
}

void Component::DoAwake() {
  if (awoken_) return;
  // Set before the hook, so an Awake that toggles SetEnabled cannot run Awake again.
  awoken_ = true;
  Awake();
}

void Component::DoEnable() {
  if (onEnableCalled_ || !awoken_) return;
  onEnableCalled_ = true;
  // On a first enable started_ is still false, so this joins no walk and Start is queued below; a
  // later enable rejoins at once.
  Relive();
  OnEnable();
  if (!started_)
    if (Engine* e = Engine::Current()) e->QueueStart(this);
}

void Component::DoDisable() {
  if (!onEnableCalled_) return;
  onEnableCalled_ = false;
  Relive();
  OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* e = Engine::Current();
  if (!e) return {};
  return e->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine* e = Engine::Current()) e->StopRoutine(handle);
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

namespace {
// Parameters are by value because the coroutine frame must hold fn after Invoke has returned.
Routine DelayedCall(std::function<void()> fn, double seconds, bool realtime) {
  if (realtime)
    co_await RealSeconds(seconds);
  else
    co_await Seconds(seconds);
  fn();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, double seconds, bool realtime) {
  return StartRoutine(DelayedCall(std::move(fn), seconds, realtime));
}

}  // namespace fc
