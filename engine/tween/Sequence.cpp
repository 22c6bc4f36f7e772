#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/ValueTween.h"

namespace fc {

namespace {
double SaneSeconds(float s) { return std::isfinite(s) && s > 0 ? static_cast<double>(s) : 0.0; }
}  // namespace

TweenSequence::TweenSequence() : Tween(0) {
  // A sequence keeps the timings written into it unless it is given an ease of its own.
  ease_ = Ease::Linear;
}

TweenSequence::~TweenSequence() {
  for (auto& op : ops_)
    if (op.tween && op.tween->parent_ == this) op.tween->parent_ = nullptr;
}

SequencePtr Sequence() {
  auto s = std::make_shared<TweenSequence>();
  TrackTween(s);
  return s;
}

// ---- building ----

bool TweenSequence::CanChange(const char* what) const {
  const char* why = killed_ ? "the sequence was killed" : nullptr;
  // Once this or an enclosing sequence has started, the times are laid out.
  for (const Tween* p = this; p && !why; p = p->parent_)
    if (p->started_) why = "the sequence already started";
  if (why) Log::Warningf("Tween: {} on a sequence refused: {}", what, why);
  return !why;
}

bool TweenSequence::CanAdd(const TweenPtr& tween, const char* what) const {
  if (!CanChange(what)) return false;
  const char* why = nullptr;
  if (!tween)
    why = "there is no tween";
  else if (tween->killed_)
    why = "the tween was killed";
  else if (tween->parent_)
    why = "the tween is already in a sequence";
  else if (tween->started_ || tween->delayLeft_ < tween->delay_)
    why = "the tween already started";
  if (!why) {
    for (const Tween* p = this; p; p = p->parent_)
      if (p == tween.get()) why = "a sequence cannot hold itself";
  }
  if (why) Log::Warningf("Tween: {} on a sequence refused: {}", what, why);
  return !why;
}

void TweenSequence::Add(Op op) {
  if (op.tween) op.tween->parent_ = this;
  ops_.push_back(std::move(op));
}

TweenSequence& TweenSequence::Append(const TweenPtr& tween) {
  if (CanAdd(tween, "Append")) Add({OpKind::Append, 0, tween, nullptr});
  return *this;
}

TweenSequence& TweenSequence::Join(const TweenPtr& tween) {
  if (CanAdd(tween, "Join")) Add({OpKind::Join, 0, tween, nullptr});
  return *this;
}

TweenSequence& TweenSequence::Insert(float at, const TweenPtr& tween) {
  if (CanAdd(tween, "Insert")) Add({OpKind::Insert, SaneSeconds(at), tween, nullptr});
  return *this;
}

TweenSequence& TweenSequence::Prepend(const TweenPtr& tween) {
  if (CanAdd(tween, "Prepend")) Add({OpKind::Prepend, 0, tween, nullptr});
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (CanChange("AppendInterval")) Add({OpKind::Interval, SaneSeconds(seconds), nullptr, nullptr});
  return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
  if (CanChange("PrependInterval"))
    Add({OpKind::PrependInterval, SaneSeconds(seconds), nullptr, nullptr});
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(Callback fn) {
  // A negative time stands for "the end of what is there when it is laid out".
  if (CanChange("AppendCallback")) Add({OpKind::Callback, -1, nullptr, std::move(fn)});
  return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, Callback fn) {
  if (CanChange("InsertCallback")) Add({OpKind::Callback, SaneSeconds(at), nullptr, std::move(fn)});
  return *this;
}

// ---- layout ----

double TweenSequence::Layout(std::vector<Item>* items, bool warn) const {
  std::vector<Item> local;
  std::vector<Item>& out = items ? *items : local;
  out.clear();
  double end = 0;        // the length so far
  double lastStart = 0;  // where the tween added last starts, for Join
  auto shift = [&](double by) {
    for (auto& it : out) it.start += by;
    lastStart += by;
    end += by;
  };
  for (const Op& op : ops_) {
    double full = 0;
    if (op.tween) {
      const Tween& t = *op.tween;
      if (t.loops_ < 0 && warn)
        Log::Warning("Tween: a tween with endless loops plays one loop inside a sequence");
      full = t.delay_ + t.LoopDuration() * (t.loops_ < 0 ? 1 : t.loops_);
    }
    switch (op.kind) {
      case OpKind::Append: lastStart = end; break;
      case OpKind::Join: break;
      case OpKind::Insert: lastStart = op.at; break;
      case OpKind::Prepend:
        shift(full);
        lastStart = 0;
        break;
      case OpKind::Interval: end += op.at; continue;
      case OpKind::PrependInterval: shift(op.at); continue;
      case OpKind::Callback: {
        Item it;
        it.start = op.at < 0 ? end : op.at;
        it.callback = op.callback;
        end = std::max(end, it.start);
        out.push_back(std::move(it));
        continue;
      }
    }
    Item it;
    it.start = lastStart;
    it.full = full;
    it.tween = op.tween;
    end = std::max(end, it.start + full);
    out.push_back(std::move(it));
  }
  // Forward sweeps go in order of start, so a later tween of the same value reads its start value
  // after the earlier one has finished; ties keep the order they were added in.
  std::stable_sort(out.begin(), out.end(),
                   [](const Item& a, const Item& b) { return a.start < b.start; });
  return end;
}

double TweenSequence::LoopDuration() const {
  if (started_) return duration_;
  return Layout(nullptr, false);
}

void TweenSequence::Startup() {
  duration_ = Layout(&items_, true);
  loop_ = 0;
  head_ = 0;
}

// ---- playing ----

void TweenSequence::SeekTo(double position) {
  if (!started_) {
    started_ = true;
    Startup();
  }
  LoopPoint np = Locate(position);
  // Driven back across loops (by an enclosing sequence): start over and play forward.
  if (np.loop < loop_) ResetToStartValues();
  // A callback that resets, completes or kills this sequence ends this step where it is.
  const uint32_t epoch = epoch_;
  const double d = duration_;
  while (loop_ < np.loop) {
    const bool backward = loopType_ == LoopType::Yoyo && loop_ % 2 == 1;
    const double loopEnd = backward ? 0.0 : d;
    Sweep(head_, loopEnd);
    if (epoch_ != epoch) return;
    ++loop_;
    if (loopType_ == LoopType::Yoyo) {
      head_ = loopEnd;
      if (backward) ResetPass();  // forward again: callbacks and completions count anew
    } else {
      // Restart (and Incremental, which a sequence plays as Restart): back to the start values.
      RewindChildren();
      if (epoch_ != epoch) return;
      head_ = 0;
    }
  }
  position_ = position;
  const double head = EaseValue(ease_, np.backward ? 1.0 - np.t : np.t) * d;
  Sweep(head_, head);
  if (epoch_ != epoch) return;
  head_ = head;
}

void TweenSequence::Sweep(double from, double to) {
  const bool forward = to >= from;
  const size_t n = items_.size();
  const uint32_t epoch = epoch_;
  for (size_t k = 0; k < n && epoch_ == epoch; ++k) {
    Item& it = items_[forward ? k : n - 1 - k];
    const bool reached = to >= it.start - kEpsilon;
    if (it.callback) {
      if (forward && reached && !it.done) {
        it.done = true;
        it.callback();
      }
      continue;
    }
    Tween* child = it.tween.get();
    if (child->killed_) continue;
    if (!reached) {
      if (it.touched) {
        if (!child->TargetAlive()) return KillRoot();
        child->ResetToStartValues();
        it.touched = false;
      }
      continue;
    }
    const double local = std::clamp(to - it.start, 0.0, it.full);
    const bool completes = forward && !it.done && local >= it.full - kEpsilon;
    if (it.touched && local == it.local && !completes) continue;
    if (!child->TargetAlive()) return KillRoot();
    it.touched = true;
    it.local = local;
    child->DriveTo(local);
    if (completes && epoch_ == epoch && !child->killed_) {
      it.done = true;
      if (child->onComplete_) child->onComplete_();
    }
  }
}

void TweenSequence::RewindChildren() {
  for (size_t k = items_.size(); k-- > 0;) {
    Item& it = items_[k];
    if (!it.tween || !it.touched || it.tween->killed_) continue;
    if (!it.tween->TargetAlive()) return KillRoot();
    it.tween->ResetToStartValues();
    it.touched = false;
  }
  ResetPass();
}

void TweenSequence::ResetToStartValues() {
  ++epoch_;
  RewindChildren();
  loop_ = 0;
  head_ = 0;
  position_ = 0;
}

void TweenSequence::ResetPass() {
  for (auto& it : items_) {
    it.done = false;
    if (it.tween) it.tween->ResetPass();
  }
}

// A destroyed target anywhere inside stops the whole sequence: its callbacks are usually written
// against the objects its tweens move.
void TweenSequence::KillRoot() {
  Tween* root = this;
  while (root->parent_) root = root->parent_;
  root->KillNow(true);
}

void TweenSequence::OnKilled(bool silent) {
  for (auto& op : ops_)
    if (op.tween) op.tween->KillNow(silent);
}

void TweenSequence::ReleaseResources() {
  Tween::ReleaseResources();
  for (auto& op : ops_) {
    if (!op.tween) continue;
    op.tween->ReleaseResources();
    op.tween->parent_ = nullptr;
  }
  ops_.clear();
  items_.clear();
}

}  // namespace fc
