// Runs every live tween once a frame in the engine's tween phase, with scaled or unscaled time as
// each tween asks, and finds tweens by target. One per engine: Engine::Get<TweenManager>().
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace fc {

class TweenManager : public EngineService {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;

  // The current engine's manager, made on first use; null when no engine runs.
  static TweenManager* Current();

  // New tweens wait for the next tween phase; a tween made during one starts in the next frame.
  void Add(const TweenPtr& tween);

  // Tweens (and sequences) whose own target is `target`; tweens inside sequences are reached
  // through their sequence. Each returns how many tweens it touched.
  int KillTweensOf(const Object* target, bool complete = false);
  int PauseTweensOf(const Object* target);
  int PlayTweensOf(const Object* target);
  int KillAll(bool complete = false);
  // A live, unfinished tween of `target`, paused ones included.
  bool IsTweening(const Object* target) const;
  // Live tweens run by the manager (not counting those inside sequences).
  size_t ActiveCount() const;

 private:
  void Update();
  template <class Fn>
  int ForEachOf(const Object* target, Fn&& fn);

  Engine& engine_;
  int systemId_ = 0;
  std::vector<TweenPtr> live_;
  std::vector<TweenPtr> added_;
  std::vector<TweenPtr> removed_;  // kept between frames for its capacity
};

// The same through the current engine; with none running they do nothing.
int KillTweensOf(const Object* target, bool complete = false);
int PauseTweensOf(const Object* target);
int PlayTweensOf(const Object* target);
int KillAll(bool complete = false);
bool IsTweening(const Object* target);

}  // namespace fc
