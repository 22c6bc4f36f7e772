// A timed animation: delay, duration, loops, ease, play state and callbacks. The base of value
// tweens, transform tweens, delayed calls and sequences; held through TweenPtr and advanced once
// a frame by the TweenManager (or, inside a sequence, by the sequence).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace fc {

class Tween;
class TweenSequence;
class TweenManager;
using TweenPtr = std::shared_ptr<Tween>;
void MakeInert(Tween& tween, const char* why);

enum class LoopType {
  Restart,      // every loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // every loop continues from where the previous one ended
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  // ---- settings: read when the tween starts (after its delay); chainable ----
  Tween& SetEase(Ease ease);
  // Seconds before the tween starts; a negative delay is no delay. Only before the tween starts.
  Tween& SetDelay(float seconds);
  // How many times the tween plays: -1 (or less) forever; 0 and 1 both play it once.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Unscaled tweens run on real frame time, so they keep moving while the time scale is 0.
  Tween& SetUnscaled(bool unscaled = true);
  Tween& SetUpdate(bool unscaled) { return SetUnscaled(unscaled); }
  // The object the tween belongs to: found by KillTweensOf and IsTweening, and once it is
  // destroyed the tween is killed silently (no value is set and no callback runs any more).
  Tween& SetTarget(Object* target);
  // By default a tween is killed once complete; with false it stays and can be restarted.
  Tween& SetAutoKill(bool autoKill);
  // Value tweens: the end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Value tweens: the given end value becomes the start value and the tween runs to the current
  // value. The object jumps to the start value at once, delay or not.
  virtual Tween& From();

  // ---- callbacks: each may start, kill or complete any tween, itself included ----
  // After every step that moved the value, the last one included.
  Tween& OnUpdate(Callback fn);
  // Once the last loop has ended (never for a killed tween), after the last OnUpdate.
  Tween& OnComplete(Callback fn);
  // When the tween is killed: by Kill, KillTweensOf, KillAll, or after completing (auto-kill).
  // Not when its target was destroyed, nor when the engine shuts down.
  Tween& OnKill(Callback fn);

  // ---- control ----
  void Pause();
  void Play();
  // Back to the start values and the start of the delay, playing. Not once killed.
  void Restart();
  // Stops the tween for good; with `complete` it first jumps to the end and completes.
  void Kill(bool complete = false);
  // Jumps to the end of the last loop (of the current loop, for an endless tween): the value,
  // OnUpdate, OnComplete, then the auto-kill.
  void Complete();

  // ---- state ----
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  // Seconds played after the delay, all loops together.
  float Elapsed() const { return static_cast<float>(position_); }
  // Seconds of one loop, without the delay.
  float Duration() const { return static_cast<float>(LoopDuration()); }
  float Delay() const { return static_cast<float>(delay_); }
  int Loops() const { return loops_; }
  LoopType GetLoopType() const { return loopType_; }
  int CompletedLoops() const;
  Ease GetEase() const { return ease_; }
  bool IsUnscaled() const { return unscaled_; }
  bool IsRelative() const { return relative_; }
  // The target, or null when there is none or it is gone.
  Object* Target() const;
  bool HasTarget() const { return targetRaw_ != nullptr; }
  // The sequence driving this tween, if any.
  TweenSequence* Parent() const { return parent_; }
  TweenPtr Ptr() { return shared_from_this(); }

 protected:
  friend class TweenSequence;
  friend class TweenManager;
  friend void MakeInert(Tween& tween, const char* why);

  explicit Tween(double duration = 0);

  // Where a position (seconds past the delay) falls: which loop, how far into it (0..1), whether
  // that loop plays backwards, and whether it is the end of the last loop.
  struct LoopPoint {
    int64_t loop = 0;
    double t = 0;
    bool backward = false;
    bool end = false;
  };
  LoopPoint Locate(double position) const;

  // Once, when the tween first leaves its delay: value tweens read their start value here.
  virtual void Startup() {}
  // Sets the value for eased progress `eased` of loop `loop` (Incremental loops add their
  // offset; other loop types pass 0).
  virtual void Apply(double /*eased*/, int64_t /*loop*/) {}
  // Moves to `position` seconds past the delay and applies the value there. Sequences drive
  // their children from here.
  virtual void SeekTo(double position);
  // Back to the values from before the tween started (sequences: all children, in reverse).
  virtual void ResetToStartValues();
  // A new pass of an enclosing sequence: completion may be reported again.
  virtual void ResetPass() {}
  virtual double LoopDuration() const { return duration_; }
  // Killing: children of a sequence go with it.
  virtual void OnKilled(bool silent) { (void)silent; }
  // Drops the callbacks and what they hold once the tween is gone, so nothing they captured is
  // kept alive by a stale handle.
  virtual void ReleaseResources();

  bool TargetAlive() const { return !targetRaw_ || (targetLife_ && targetLife_->alive); }
  // The total time of all loops after the delay; infinite for endless tweens.
  double FullDuration() const;
  bool started() const { return started_; }

  // Called by the manager with the frame's delta (scaled or not, as the tween asks).
  void Advance(double dt);
  // Called by a sequence: `local` counts from the start of this tween's delay.
  void DriveTo(double local);
  // Marks the tween dead, without any callback when `silent`.
  void KillNow(bool silent);
  void Finish();

  static constexpr double kEpsilon = 1e-6;  // seconds: frame sums of 1/60 land within this

  double duration_ = 0;
  double delay_ = 0;
  double delayLeft_ = 0;
  double position_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool relative_ = false;
  bool playing_ = true;
  bool killed_ = false;
  bool complete_ = false;
  bool started_ = false;
  // Bumped whenever the tween is reset, completed or killed, so a step that ran a callback which
  // did one of these stops instead of carrying on from stale state.
  uint32_t epoch_ = 0;
  Object* targetRaw_ = nullptr;
  std::shared_ptr<LifeToken> targetLife_;
  TweenSequence* parent_ = nullptr;
  Callback onUpdate_;
  Callback onComplete_;
  Callback onKill_;
};

}  // namespace fc
