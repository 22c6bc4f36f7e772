/*
 * Turns elapsed time into a loop number and an eased progress, which the virtual Apply writes out.
 * Time arrives through Advance for a tween on its own, or through DriveTo for one inside a
 * sequence, and both go on to SeekTo, which runs Startup the first time. Callbacks may restart,
 * complete or kill the tween that calls them; those calls raise epoch_, and a step that finds it
 * changed stops there.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"

namespace fc {

namespace {
double SaneSeconds(float s) { return std::isfinite(s) && s > 0 ? static_cast<double>(s) : 0.0; }
}  // namespace

Tween::Tween(double duration) : duration_(duration) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (started_) {
    Log::Warning("Tween: the delay of a started tween cannot change");
    return *this;
  }
  // delay_ keeps the full length for Restart and DriveTo, while delayLeft_ is what Advance counts
  // down. Setting a delay during the wait starts the wait over.
  delay_ = SaneSeconds(seconds);
  delayLeft_ = delay_;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  // A finite count is at least 1, because Locate takes loops_ - 1 as the last loop.
  loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  targetRaw_ = target;
  targetLife_ = target ? target->Life() : nullptr;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  relative_ = relative;
  return *this;
}

Tween& Tween::From() {
  Log::Warning("Tween: From() applies to value tweens only");
  return *this;
}

Tween& Tween::OnUpdate(Callback fn) {
  onUpdate_ = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(Callback fn) {
  onComplete_ = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(Callback fn) {
  onKill_ = std::move(fn);
  return *this;
}

Object* Tween::Target() const { return targetRaw_ && TargetAlive() ? targetRaw_ : nullptr; }

double Tween::FullDuration() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return LoopDuration() * loops_;
}

int Tween::CompletedLoops() const {
  if (complete_) return loops_;
  if (!started_) return 0;
  LoopPoint p = Locate(position_);
  return static_cast<int>(p.end ? loops_ : p.loop);
}

// With loops of 2 seconds played 3 times, position 5 is loop 2 at t = 0.5. Position 6 is the end,
// reported as loop 2 at t = 1, not as the start of a loop 3.
Tween::LoopPoint Tween::Locate(double position) const {
  LoopPoint p;
  const double d = LoopDuration();
  const bool finite = loops_ >= 0;
  if (d <= kEpsilon) {
    // Nothing to play through: any step is at the end.
    p.loop = finite ? loops_ - 1 : 0;
    p.t = 1;
    p.end = finite;
  } else if (finite && position >= d * loops_ - kEpsilon) {
    p.loop = loops_ - 1;
    p.t = 1;
    p.end = true;
  } else {
    // A position a hair short of a loop boundary (sums of frame times) counts as past it.
    double loops = std::floor((position + kEpsilon) / d);
    p.loop = static_cast<int64_t>(loops);
    // The epsilon above can round up to a loop that starts just after the position, making t
    // slightly negative without the clamp.
    p.t = std::clamp((position - loops * d) / d, 0.0, 1.0);
  }
  p.backward = loopType_ == LoopType::Yoyo && (p.loop % 2) == 1;
  return p;
}

void Tween::SeekTo(double position) {
  if (!started_) {
    started_ = true;
    Startup();
  }
  position_ = position;
  LoopPoint p = Locate(position);
  // A backward loop mirrors the time before easing, so it retraces the forward curve.
  double eased = EaseValue(ease_, p.backward ? 1.0 - p.t : p.t);
  Apply(eased, loopType_ == LoopType::Incremental ? p.loop : 0);
}

void Tween::ResetToStartValues() {
  ++epoch_;
  if (started_) Apply(0.0, 0);
  position_ = 0;
}

void Tween::Advance(double dt) {
  if (killed_ || !playing_ || complete_) return;
  if (!TargetAlive()) {
    KillNow(true);
    return;
  }
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > kEpsilon) return;
    // Time beyond the delay goes into the motion: with 0.1 left, a step of 0.25 plays 0.15.
    dt = std::max(0.0, -delayLeft_);
    delayLeft_ = 0;
  }
  const uint32_t epoch = epoch_;
  SeekTo(position_ + dt);
  if (epoch_ != epoch) return;
  if (onUpdate_) onUpdate_();
  if (epoch_ != epoch) return;
  if (Locate(position_).end) Finish();
}

// The time counts from the start of the delay: with a delay of 1, local 3 is position 2. Finish is
// not called here; the sequence reports completion itself.
void Tween::DriveTo(double local) {
  double p = local - delay_;
  if (p < -kEpsilon) {
    // Back inside its delay: the values it had before it started.
    if (started_) ResetToStartValues();
    return;
  }
  SeekTo(std::max(p, 0.0));
  if (onUpdate_ && !killed_) onUpdate_();
}

void Tween::Finish() {
  // Set before the callback, so a Complete from inside it returns at once and a Restart can clear
  // it.
  complete_ = true;
  const uint32_t epoch = epoch_;
  if (onComplete_) onComplete_();
  // Unless the callback restarted (or killed) the tween.
  if (autoKill_ && epoch_ == epoch) KillNow(false);
}

void Tween::KillNow(bool silent) {
  if (killed_) return;
  ++epoch_;
  // Marked before the callbacks run, so a kill from inside them does nothing more.
  killed_ = true;
  playing_ = false;
  OnKilled(silent);
  if (!silent && onKill_) onKill_();
}

void Tween::ReleaseResources() {
  onUpdate_ = nullptr;
  onComplete_ = nullptr;
  onKill_ = nullptr;
}

void Tween::Pause() { playing_ = false; }

void Tween::Play() {
  if (!killed_) playing_ = true;
}

void Tween::Restart() {
  if (killed_) {
    Log::Warning("Tween: a killed tween cannot restart");
    return;
  }
  if (parent_) {
    Log::Warning("Tween: a tween inside a sequence is played by its sequence");
    return;
  }
  // Startup does not run again, so the replay begins from the values read the first time.
  ResetToStartValues();
  position_ = 0;
  delayLeft_ = delay_;
  complete_ = false;
  playing_ = true;
}

void Tween::Complete() {
  if (killed_ || complete_) return;
  if (parent_) {
    Log::Warning("Tween: a tween inside a sequence is completed by its sequence");
    return;
  }
  if (!TargetAlive()) {
    KillNow(true);
    return;
  }
  delayLeft_ = 0;
  // Seeking to an infinite duration has no meaning, so the count is made finite: in loop 2 it
  // becomes 3.
  if (loops_ < 0) {
    // An endless tween ends with the loop it is in.
    loops_ = started_ ? static_cast<int>(Locate(position_).loop) + 1 : 1;
  }
  const uint32_t epoch = ++epoch_;
  SeekTo(FullDuration());
  if (epoch_ != epoch) return;
  if (onUpdate_) onUpdate_();
  if (epoch_ != epoch) return;
  Finish();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) Complete();
  // Does nothing if Complete already killed the tween through auto-kill.
  KillNow(false);
}

}  // namespace fc
