#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

size_t detail::NextServiceSlot() {
  static size_t next = 0;
  return next++;
}

void Engine::SetSlot(size_t slot, EngineService* service) {
  if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
  slots_[slot] = service;
}

void Engine::MakeCurrent(Engine* engine) {
  detail::g_currentEngine = engine;
  detail::g_time = engine ? &engine->time_ : &detail::kNoTime;
}

Engine::Engine() : previous_(detail::g_currentEngine) { MakeCurrent(this); }

Engine::~Engine() {
  MakeCurrent(this);
  RunDestroys();
  scenes_.Clear();
  RunDestroys();
  // Services go in reverse order of creation: later ones may use earlier ones.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    slots_[it->slot] = nullptr;
    services_.erase(it->type);
  }
  for (auto& r : routines_)
    if (r->root) r->root.destroy();
  routines_.clear();
  MakeCurrent(previous_);
}

int Engine::AddSystem(Phase phase, std::function<void()> fn) {
  systems_.push_back(std::make_unique<System>(System{nextSystem_, phase, std::move(fn)}));
  return nextSystem_++;
}

void Engine::RemoveSystem(int id) {
  // Marked now, compacted after the phase: the list may be walked right now.
  for (auto& s : systems_)
    if (s->id == id) {
      s->removed = true;
      systemsRemoved_ = true;
    }
}

void Engine::RunSystems(Phase p) {
  for (size_t i = 0; i < systems_.size(); ++i) {
    System* s = systems_[i].get();
    if (s->phase == p && !s->removed) s->fn();
  }
  if (systemsRemoved_) {
    std::erase_if(systems_, [](const std::unique_ptr<System>& s) { return s->removed; });
    systemsRemoved_ = false;
  }
}

void Engine::Register(Component* c) {
  c->registryIndex_ = registry_.size();
  c->joinOrder_ = nextJoin_++;
  registry_.push_back(c);
  // Not live before its Start: it joins the walks then.
}

void Engine::Unregister(Component* c) {
  if (c->registryIndex_ < registry_.size() && registry_[c->registryIndex_] == c) {
    registry_[c->registryIndex_] = nullptr;
    ++registryHoles_;
  }
  c->registryIndex_ = static_cast<size_t>(-1);
  // A walk may be under way: the slot reads null until the list closes up.
  for (bool late : {false, true}) Vacate(late ? lateUpdates_ : updates_, c, late);
  std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
}

void Engine::DropFromWalks(Component* c, bool late) {
  (late ? c->noLateUpdate_ : c->noUpdate_) = true;
  Vacate(late ? lateUpdates_ : updates_, c, late);
}

void Engine::Vacate(UpdateList& list, Component* c, bool late) {
  size_t& index = late ? c->lateUpdateIndex_ : c->updateIndex_;
  if (index < list.items.size() && list.items[index].c == c) {
    list.items[index].c = nullptr;
    ++list.vacated;
  }
  index = static_cast<size_t>(-1);
}

void Engine::SetVisuals(bool on) {
  if (visuals_ == on) return;
  visuals_ = on;
  updates_.stale = lateUpdates_.stale = true;
}

bool Engine::Belongs(const Component* c, bool late) const {
  const bool left = late ? c->noLateUpdate_ : (c->noUpdate_ || c->resting_);
  return c->live_ && !left && !(c->visualOnly_ && !visuals_);
}

void Engine::RestChanged(Component* c) {
  if (c->resting_)
    Vacate(updates_, c, false);
  else
    JoinWalks(c);
}

void Engine::JoinWalks(Component* c) {
  for (bool late : {false, true}) {
    UpdateList& list = late ? lateUpdates_ : updates_;
    // A stale list takes it in when it is rebuilt; one that kept its slot is there already.
    if (list.stale || !Belongs(c, late)) continue;
    if ((late ? c->lateUpdateIndex_ : c->updateIndex_) != static_cast<size_t>(-1)) continue;
    Join(list, c, late);
  }
}

void Engine::LeaveWalks(Component* c) {
  for (bool late : {false, true})
    if ((late ? c->lateUpdateIndex_ : c->updateIndex_) != static_cast<size_t>(-1))
      ++(late ? lateUpdates_ : updates_).vacated;
}

// In its place by the order of registration. Joining during the walk of the list: a place at or
// before the slot being walked waits for the next walk, one after it is walked now, as it would
// be had it been live when the walk began.
void Engine::Join(UpdateList& list, Component* c, bool late) {
  auto& items = list.items;
  const uint64_t order = c->joinOrder_;
  auto it = std::lower_bound(items.begin(), items.end(), order,
                             [](const UpdateSlot& s, uint64_t o) { return s.order < o; });
  size_t pos = static_cast<size_t>(it - items.begin());
  if (it != items.end() && it->order == order) {  // its own emptied slot
    it->c = c;
  } else {
    items.insert(it, UpdateSlot{order, c});
    for (size_t j = pos + 1; j < items.size(); ++j)
      if (Component* other = items[j].c) (late ? other->lateUpdateIndex_ : other->updateIndex_) = j;
    if (list.walking && pos <= list.cursor) ++list.cursor;
  }
  (late ? c->lateUpdateIndex_ : c->updateIndex_) = pos;
}

// Drops the empty slots and those of components no longer live, keeping the order.
void Engine::CloseUp(UpdateList& list, bool late) {
  size_t kept = 0;
  for (UpdateSlot& s : list.items) {
    Component* c = s.c;
    if (!c) continue;
    size_t& index = late ? c->lateUpdateIndex_ : c->updateIndex_;
    if (!c->live_) {
      index = static_cast<size_t>(-1);
      continue;
    }
    index = kept;
    list.items[kept++] = s;
  }
  list.items.resize(kept);
  list.vacated = 0;
}

void Engine::RefreshUpdateLists() {
  for (bool late : {false, true}) {
    UpdateList& list = late ? lateUpdates_ : updates_;
    if (list.stale) {
      list.stale = false;
      for (UpdateSlot& s : list.items)
        if (s.c) (late ? s.c->lateUpdateIndex_ : s.c->updateIndex_) = static_cast<size_t>(-1);
      list.items.clear();
      list.vacated = 0;
      for (Component* c : registry_) {
        if (!c || !Belongs(c, late)) continue;
        (late ? c->lateUpdateIndex_ : c->updateIndex_) = list.items.size();
        list.items.push_back({c->joinOrder_, c});
      }
    } else if (list.vacated >= 16 || list.vacated * 8 > list.items.size()) {
      CloseUp(list, late);
    }
  }
}

// The live components when the walk begins, and those that turn live during it in a place after
// the one being walked; one that stops being live meanwhile is passed over.
void Engine::RunUpdates(bool late) {
  RefreshUpdateLists();
  UpdateList& list = late ? lateUpdates_ : updates_;
  list.walking = true;
  for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
    Component* c = list.items[list.cursor].c;
    // Started and active and enabled. A started component is enabled on an object active in the
    // hierarchy exactly while OnEnable has run and OnDisable has not (the hooks between them run
    // before the walk goes on), so its own flags tell without a look at its object.
    if (!c || !c->live_) continue;
    // A hook may destroy its own component, so `c` is not read after it; the empty hooks of a
    // class without its own take it out of the list (see Component).
    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
  list.walking = false;
}

void Engine::ForEachComponent(const std::function<void(Component*)>& fn) { ForEachRegistered(fn); }

void Engine::Step(double unscaledDt) {
  MakeCurrent(this);
  inFrame_ = true;
  RunSystems(Phase::Input);

  time_.frameCount++;
  time_.unscaledDeltaTime = unscaledDt;
  time_.deltaTime = unscaledDt * time_.timeScale;
  time_.unscaledTime += unscaledDt;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += unscaledDt;
  Clock::OnFrame(unscaledDt);

  // Start runs once, before a component's first Update.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Relive();
    c->Start();
  }
  std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_; });

  RunUpdates(false);
  RunSystems(Phase::AfterUpdate);
  ResumeRoutines(false);
  RunSystems(Phase::Tweens);
  RunSystems(Phase::Physics);
  RunSystems(Phase::Navigation);
  RunUpdates(true);
  RunSystems(Phase::Render);
  ResumeRoutines(true);
  RunDestroys();
  inFrame_ = false;
  scenes_.ProcessFrame();
  if (registryHoles_ > 64 && registryHoles_ * 2 > registry_.size()) {
    std::erase(registry_, nullptr);
    for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
    registryHoles_ = 0;
  }
}

void Engine::Advance(double seconds, double frame) {
  int frames = static_cast<int>(seconds / frame + 0.5);
  for (int i = 0; i < frames; ++i) Step(frame);
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (owner && !owner->isActiveAndEnabled()) {
    Log::Warning("Coroutine couldn't be started because the game object '" +
                 (owner->gameObject() ? owner->gameObject()->name() : std::string("?")) +
                 "' is inactive!");
    return {};
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextRoutine_++;
  entry->owner = owner;
  if (owner) ++owner->routinesOwned_;
  entry->root = routine.Release();
  entry->leaf = entry->root;
  entry->root.promise().entry = entry.get();
  RoutineEntry* e = entry.get();
  routines_.push_back(std::move(entry));
  RoutineHandle handle{e->id};
  // Runs at once up to its first wait.
  Resume(*e);
  NoteWait(*e);
  return handle;
}

void Engine::StopEntry(RoutineEntry& e) {
  if (e.stopped) return;
  MarkStopped(e);
  // A routine that stops itself (or its owner) mid-run is freed once it has suspended.
  if (!e.running && e.root) {
    e.root.destroy();
    e.root = {};
  }
}

void Engine::StopRoutine(RoutineHandle h) {
  if (!h) return;
  for (auto& e : routines_)
    if (e->id == h.id) StopEntry(*e);
}

void Engine::MarkStopped(RoutineEntry& e) {
  if (!e.stopped && e.owner) --e.owner->routinesOwned_;
  e.stopped = true;
  routineWaits_.stopped = true;
}

void Engine::StopRoutinesOf(Component* owner) {
  // Objects switched off and components going away ask for theirs: most have none.
  if (owner && owner->routinesOwned_ == 0) return;
  for (auto& e : routines_)
    if (e->owner == owner) StopEntry(*e);
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (auto& e : routines_)
    if (!e->stopped) ++n;
  return n;
}

void Engine::ResumeRoutines(bool endOfFrame) {
  // Nothing can be ready: the pass would only read every wait.
  const RoutineWaits& w = routineWaits_;
  const bool due = endOfFrame ? w.endOfFrame
                              : w.polled || time_.time + 1e-9 >= w.gameTime ||
                                    time_.realtimeSinceStartup + 1e-9 >= w.realTime;
  if (!due) {
    if (w.stopped) SweepRoutines();
    return;
  }
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->stopped || !e->root) continue;
    auto& p = e->leaf.promise();
    bool ready = false;
    if (p.suspendFrame >= time_.frameCount && p.wait != WaitKind::EndOfFrame) continue;
    switch (p.wait) {
      case WaitKind::None: ready = !endOfFrame; break;
      case WaitKind::NextFrame: ready = !endOfFrame; break;
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::Seconds: ready = !endOfFrame && time_.time + 1e-9 >= p.until; break;
      case WaitKind::RealSeconds:
        ready = !endOfFrame && time_.realtimeSinceStartup + 1e-9 >= p.until;
        break;
      case WaitKind::Until: ready = !endOfFrame && (!p.predicate || p.predicate()); break;
    }
    if (!ready) continue;
    // A wait registered in this very phase (end of frame) resumes at the next one.
    if (endOfFrame && p.suspendFrame > time_.frameCount) continue;
    p.wait = WaitKind::None;
    p.predicate = nullptr;
    Resume(*e);
  }
  SweepRoutines();
  RecountWaits();
}

void Engine::NoteWait(const RoutineEntry& e) {
  if (e.stopped || !e.root) {
    routineWaits_.stopped = true;
    return;
  }
  const auto& p = e.leaf.promise();
  switch (p.wait) {
    case WaitKind::Seconds:
      routineWaits_.gameTime = std::min(routineWaits_.gameTime, p.until);
      break;
    case WaitKind::RealSeconds:
      routineWaits_.realTime = std::min(routineWaits_.realTime, p.until);
      break;
    case WaitKind::EndOfFrame: routineWaits_.endOfFrame = true; break;
    default: routineWaits_.polled = true; break;
  }
}

void Engine::RecountWaits() {
  routineWaits_ = RoutineWaits{};
  for (const auto& e : routines_) NoteWait(*e);
}

void Engine::Resume(RoutineEntry& e) {
  e.running = true;
  e.leaf.resume();
  e.running = false;
  if (e.root.done() || e.stopped) {
    e.root.destroy();
    e.root = {};
    MarkStopped(e);
  }
}

void Engine::SweepRoutines() {
  routineWaits_.stopped = false;
  std::erase_if(routines_,
                [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped && !e->root; });
}

// ---- destroys ----

void Engine::QueueDestroy(GameObject* g) {
  g->destroyQueued_ = true;
  destroyObjects_.emplace_back(g);
}

void Engine::QueueDestroy(Component* c) {
  c->destroyQueued_ = true;
  c->Relive();
  destroyComponents_.emplace_back(c);
}

void Engine::RunDestroys() {
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Component>> comps;
    objects.swap(destroyObjects_);
    comps.swap(destroyComponents_);
    for (auto& c : comps) {
      Component* raw = c.Get();
      if (!raw) continue;
      GameObject* owner = raw->gameObject();
      raw->DoDisable();
      StopRoutinesOf(raw);
      if (raw->awoken_) raw->OnDestroy();
      if (!c) continue;
      auto& list = owner->components_;
      std::erase_if(list, [&](auto& p) { return p.get() == raw; });
    }
    for (auto& g : objects)
      if (GameObject* raw = g.Get()) GameObject::DestroyImmediate(raw);
  }
}

// ---- application state ----

void Engine::SetPaused(bool paused) {
  paused_ = paused;
  for (const ServiceEntry& entry : serviceOrder_)
    services_.at(entry.type)->OnApplicationPause(paused);
  ForEachComponent([&](Component* c) {
    if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  });
}

void Engine::Quit() {
  ForEachComponent([](Component* c) {
    if (c->isActiveAndEnabled()) c->OnApplicationQuit();
  });
  quitRequested_ = true;
}

}  // namespace fc
