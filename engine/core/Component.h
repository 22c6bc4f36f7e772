// A behaviour attached to a GameObject. Hooks run in this order: Awake (once, the first time the
// object is active in the hierarchy), OnEnable, Start (once, before the first Update), Update and
// LateUpdate every frame while active and enabled, OnDisable, OnDestroy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace fc {

class GameObject;
class Transform;
class Engine;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;
  // Destroy was called on it (or its object); it goes at the end of the frame.
  bool destroyQueued() const { return destroyQueued_; }

  // Waiting routines owned by this component: they die with it, and stop when its object is
  // deactivated. Starting runs the routine at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  // A delayed call: `fn` after `seconds` of game time (or of real time), unless this dies first.
  RoutineHandle Invoke(std::function<void()> fn, double seconds, bool realtime = false);

  // Application-wide notifications (background/foreground, the quit sequence).
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine calls these every frame. A component without its own learns so from the first
  // call of these empty ones, and is not called again; overrides therefore never chain to them.
  virtual void Update() { DropFromWalk(false); }
  virtual void LateUpdate() { DropFromWalk(true); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // For a component whose Update and LateUpdate only prepare what is drawn (a particle spray, a
  // trail, a pose, a bar): the engine skips them while nobody sees the frames (Engine::visuals).
  // Called from the constructor.
  void MarkVisualOnly() { visualOnly_ = true; }

  // For a component whose Update has nothing to do until something happens to it (a countdown
  // run out): resting, the Update walk leaves it out, at no cost; woken, it takes its place again
  // (within a walk under way, it is called when its place comes after the one being called).
  void SetResting(bool resting);
  bool resting() const { return resting_; }

 private:
  friend class GameObject;
  friend class Engine;

  void DropFromWalk(bool late);
  void DoAwake();
  void DoEnable();
  void DoDisable();

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyQueued_ = false;
  bool noUpdate_ = false;      // the class has no Update of its own
  bool noLateUpdate_ = false;  // nor a LateUpdate
  bool visualOnly_ = false;
  bool resting_ = false;
  // Started, OnEnable run and OnDisable not, not queued for destruction: what the frame walks
  // call. Kept by Relive whenever one of the three changes.
  bool live_ = false;
  // One that turns live joins the engine's walks (see Engine::JoinWalks); one that stops being
  // live is passed over by them until they next close up.
  void Relive();
  size_t registryIndex_ = static_cast<size_t>(-1);
  // The routines it owns that have not stopped (kept by the engine).
  uint32_t routinesOwned_ = 0;
  // Its place in the order the components registered (counted by the engine): the walks keep it.
  uint64_t joinOrder_ = 0;
  // Where the component sits in the engine's Update and LateUpdate walks (-1: not in them).
  size_t updateIndex_ = static_cast<size_t>(-1);
  size_t lateUpdateIndex_ = static_cast<size_t>(-1);
};

}  // namespace fc
