#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace fc {

void MakeInert(Tween& tween, const char* why) {
  Log::Errorf("Tween: {}; the tween does nothing", why);
  tween.killed_ = true;
  tween.playing_ = false;
}

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
  systemId_ = engine_.AddSystem(Phase::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
  engine_.RemoveSystem(systemId_);
  // The engine is going away with the objects the callbacks would touch: no callback runs.
  for (auto* list : {&live_, &added_}) {
    for (auto& t : *list) {
      t->KillNow(true);
      t->ReleaseResources();
    }
  }
}

TweenManager* TweenManager::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Get<TweenManager>() : nullptr;
}

void TweenManager::Add(const TweenPtr& tween) {
  if (tween) added_.push_back(tween);
}

void TweenManager::Update() {
  // Tweens made since the last phase join now; those made below, by callbacks, join next frame.
  for (auto& t : added_) live_.push_back(std::move(t));
  added_.clear();

  const TimeState& time = engine_.time();
  // Iterating by index over the count at the start: nothing is added to or removed from live_
  // until the sweep, whatever the callbacks do.
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = live_[i].get();
    if (t->killed_ || t->parent_) continue;
    t->Advance(t->unscaled_ ? time.unscaledDeltaTime : time.deltaTime);
  }

  // Killed tweens leave, and so do tweens taken into a sequence since they were added.
  for (auto& t : live_)
    if (t->killed_ || t->parent_) removed_.push_back(t);
  if (removed_.empty()) return;
  std::erase_if(live_, [](const TweenPtr& t) { return t->killed_ || t->parent_; });
  // Released after the list is settled: dropping a callback may drop the last handle on
  // something whose destructor starts or kills tweens.
  for (auto& t : removed_)
    if (t->killed_) t->ReleaseResources();
  removed_.clear();
}

template <class Fn>
int TweenManager::ForEachOf(const Object* target, Fn&& fn) {
  if (!target) return 0;
  int count = 0;
  // By index and re-read each time: a callback may add tweens (to added_) meanwhile.
  for (auto* list : {&live_, &added_}) {
    const size_t n = list->size();
    for (size_t i = 0; i < n && i < list->size(); ++i) {
      TweenPtr t = (*list)[i];
      // A tween whose target died is not this object's, whatever the address.
      if (t->killed_ || t->parent_ || t->targetRaw_ != target || !t->TargetAlive()) continue;
      fn(*t);
      ++count;
    }
  }
  return count;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
  return ForEachOf(target, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::PauseTweensOf(const Object* target) {
  return ForEachOf(target, [](Tween& t) { t.Pause(); });
}

int TweenManager::PlayTweensOf(const Object* target) {
  return ForEachOf(target, [](Tween& t) { t.Play(); });
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  for (auto* list : {&live_, &added_}) {
    const size_t n = list->size();
    for (size_t i = 0; i < n && i < list->size(); ++i) {
      TweenPtr t = (*list)[i];
      if (t->killed_ || t->parent_) continue;
      t->Kill(complete);
      ++count;
    }
  }
  return count;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  for (auto* list : {&live_, &added_})
    for (auto& t : *list)
      if (!t->killed_ && !t->parent_ && !t->complete_ && t->targetRaw_ == target &&
          t->TargetAlive())
        return true;
  return false;
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (auto* list : {&live_, &added_})
    for (auto& t : *list)
      if (!t->killed_ && !t->parent_) ++n;
  return n;
}

namespace {
// These look the manager up without making one: there is nothing to find in a manager that does
// not exist yet, and they may be called while the engine shuts down.
TweenManager* Existing() {
  Engine* e = Engine::Current();
  return e ? e->Find<TweenManager>() : nullptr;
}
}  // namespace

int KillTweensOf(const Object* target, bool complete) {
  TweenManager* m = Existing();
  return m ? m->KillTweensOf(target, complete) : 0;
}

int PauseTweensOf(const Object* target) {
  TweenManager* m = Existing();
  return m ? m->PauseTweensOf(target) : 0;
}

int PlayTweensOf(const Object* target) {
  TweenManager* m = Existing();
  return m ? m->PlayTweensOf(target) : 0;
}

int KillAll(bool complete) {
  TweenManager* m = Existing();
  return m ? m->KillAll(complete) : 0;
}

bool IsTweening(const Object* target) {
  TweenManager* m = Existing();
  return m && m->IsTweening(target);
}

}  // namespace fc
