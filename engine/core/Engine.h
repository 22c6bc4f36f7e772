// The frame loop and the services of one running game: time, scenes, routines, destroys, and the
// engine systems (tweens, physics, navigation, input, rendering) hooked into the frame's phases.
//
// One frame: input → time → Update → after-update systems → routines (next frame, timed, until)
// → tweens → physics → navigation → LateUpdate → render → end-of-frame routines → destroys →
// scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace fc {

class Component;
class GameObject;

class Engine;

namespace detail {
// Each service type gets a small number the first time it is looked up, so an engine finds its
// services by index instead of hashing the type on every call.
size_t NextServiceSlot();
// The engine the game runs in (see Engine::Current).
inline Engine* g_currentEngine = nullptr;
template <class T>
size_t ServiceSlot() {
  static const size_t slot = NextServiceSlot();
  return slot;
}
}  // namespace detail

// AfterUpdate: right after the Update walk, for a system that moves many like objects in one
// pass instead of an Update each.
enum class Phase { Input, AfterUpdate, Tweens, Physics, Navigation, Render };

// Something the engine owns for its whole life, made on first use by Engine::Get<T>().
class EngineService {
 public:
  virtual ~EngineService() = default;
  // The application went to the background (true) or came back; before the components hear it.
  virtual void OnApplicationPause(bool /*paused*/) {}
};

struct RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost routine, the one that waits
  bool running = false;
  bool stopped = false;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;

  // The engine the game runs in (the last one constructed and not yet destroyed).
  static Engine* Current() { return detail::g_currentEngine; }

  // Runs one frame of `unscaledDt` seconds.
  void Step(double unscaledDt);
  // Runs frames of 1/60 s for `seconds` of unscaled time.
  void Advance(double seconds, double frame = 1.0 / 60.0);

  TimeState& time() { return time_; }
  SceneManager& scenes() { return scenes_; }

  template <class T>
  T& Get() {
    const size_t slot = detail::ServiceSlot<T>();
    if (slot < slots_.size() && slots_[slot]) return static_cast<T&>(*slots_[slot]);
    auto it = services_.find(typeid(T));
    if (it == services_.end()) {
      auto s = std::make_unique<T>(*this);
      T* raw = s.get();
      services_.emplace(typeid(T), std::move(s));
      serviceOrder_.push_back({typeid(T), slot});
      SetSlot(slot, raw);
      return *raw;
    }
    return static_cast<T&>(*it->second);
  }
  template <class T>
  T* Find() {
    const size_t slot = detail::ServiceSlot<T>();
    return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
  }

  // Whether anyone sees what the frame draws. Off (a headless run, a balance simulation), the
  // components marked visual-only (particles, trails, poses, bars) are not updated: what they
  // compute is only ever drawn. Gameplay never depends on them, so a fight plays the same either
  // way. On by default.
  void SetVisuals(bool on);
  bool visuals() const { return visuals_; }

  int AddSystem(Phase phase, std::function<void()> fn);
  void RemoveSystem(int id);

  // Routines
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopRoutinesOf(Component* owner);
  size_t routineCount() const;

  // Application state, delivered to every live component.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // The quit sequence: OnApplicationQuit to every component, then quitRequested turns true.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // Used by GameObject/Component.
  void Register(Component* c);
  void Unregister(Component* c);
  void QueueStart(Component* c) { pendingStart_.push_back(c); }
  // `c` has no Update (LateUpdate) of its own: it leaves that walk.
  void DropFromWalks(Component* c, bool late);
  // `c` turned live (started, enabled on an active object, not being destroyed): it takes its
  // place in the walks it belongs to, by the order of registration. One that stops being live
  // keeps its place, passed over, until the walks next close up.
  void JoinWalks(Component* c);
  void LeaveWalks(Component* c);
  // `c` started or stopped resting (see Component::SetResting).
  void RestChanged(Component* c);
  void QueueDestroy(GameObject* g);
  void QueueDestroy(Component* c);
  bool inFrame() const { return inFrame_; }

 private:
  void SetSlot(size_t slot, EngineService* service);
  // Makes `engine` (may be null) the current one, with its frame time.
  static void MakeCurrent(Engine* engine);
  void RunSystems(Phase p);
  void ResumeRoutines(bool endOfFrame);
  void Resume(RoutineEntry& e);
  void StopEntry(RoutineEntry& e);
  // Marks it stopped (and no longer its owner's), for the sweep.
  void MarkStopped(RoutineEntry& e);
  void SweepRoutines();
  // Notes when the routine next needs a look (see routineWaits_).
  void NoteWait(const RoutineEntry& e);
  void RecountWaits();
  void RunDestroys();
  void ForEachComponent(const std::function<void(Component*)>& fn);
  // The components registered when the walk begins (those added meanwhile wait a frame).
  template <class Fn>
  void ForEachRegistered(Fn&& fn) {
    size_t n = registry_.size();
    for (size_t i = 0; i < n && i < registry_.size(); ++i)
      if (Component* c = registry_[i]) fn(c);
  }
  // The per-frame walks: the live components that may have an Update (a LateUpdate), in the
  // order they registered. A component joins in its place when it turns live, so idle ones (a
  // pooled object put away, a disabled component) cost the walk nothing; the list is rebuilt
  // from the registry only when what belongs in it changed wholesale (the visuals switched).
  struct UpdateSlot {
    uint64_t order;  // the component's joinOrder_, kept when the slot empties
    Component* c;    // null where one left or was unregistered meanwhile
  };
  struct UpdateList {
    std::vector<UpdateSlot> items;
    size_t vacated = 0;  // slots emptied or left by components no longer live
    bool stale = true;
    size_t cursor = 0;  // the slot being walked
    bool walking = false;
  };
  bool Belongs(const Component* c, bool late) const;
  void Join(UpdateList& list, Component* c, bool late);
  // Empties c's slot (a walk under way reads it null).
  void Vacate(UpdateList& list, Component* c, bool late);
  void CloseUp(UpdateList& list, bool late);
  void RefreshUpdateLists();
  void RunUpdates(bool late);

  TimeState time_;
  SceneManager scenes_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
  struct ServiceEntry {
    std::type_index type;
    size_t slot;
  };
  std::vector<ServiceEntry> serviceOrder_;
  std::vector<EngineService*> slots_;  // by detail::ServiceSlot<T>()
  struct System {
    int id;
    Phase phase;
    std::function<void()> fn;
    bool removed = false;
  };
  // Stable addresses: a system may add or remove systems while it runs.
  std::vector<std::unique_ptr<System>> systems_;
  bool systemsRemoved_ = false;
  int nextSystem_ = 1;

  std::vector<Component*> registry_;
  size_t registryHoles_ = 0;
  uint64_t nextJoin_ = 1;
  UpdateList updates_, lateUpdates_;
  bool visuals_ = true;
  std::vector<Component*> pendingStart_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  // What the waiting routines wait on, so that a pass with none due is skipped: the earliest
  // game and real time a timed wait ends, whether one waits for the end of the frame, whether
  // one is polled every frame (the next frame, a condition), and whether a stopped one awaits
  // its sweep. Noted when a routine suspends, counted again after each pass that resumes any.
  struct RoutineWaits {
    double gameTime = kNever;
    double realTime = kNever;
    bool endOfFrame = false;
    bool polled = false;
    bool stopped = false;
    static constexpr double kNever = 1e300;
  } routineWaits_;
  uint64_t nextRoutine_ = 1;
  // Refs: a queued object freed meanwhile (a scene teardown) reads empty instead of dangling.
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  Engine* previous_ = nullptr;
};

// The state of an engine part that belongs to one run (a camera list, a registry, a random
// source): a service of the engine the game runs in, so a second engine shares none of it.
// Outside any engine (tools and unit tests that run no frame) one detached instance serves.
// T is default-constructible and constructible from the engine.
template <class T>
T& EngineState() {
  if (Engine* engine = Engine::Current()) return engine->Get<T>();
  static T detached;
  return detached;
}

}  // namespace fc
