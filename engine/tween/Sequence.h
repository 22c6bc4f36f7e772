// A timeline of tweens, intervals and callbacks played as one tween: it has its own delay, loops,
// ease (Linear unless set, so the timings inside stay as written), play state and callbacks, and
// it drives the tweens put in it (they no longer run on their own).
#pragma once

#include <vector>

#include "engine/tween/Tween.h"

namespace fc {

class TweenSequence;
using SequencePtr = std::shared_ptr<TweenSequence>;

class TweenSequence final : public Tween {
 public:
  // Made through fc::Sequence(), which also hands it to the manager.
  TweenSequence();
  ~TweenSequence() override;

  // A tween that already started, is killed, or is in a sequence, cannot be added; nothing can be
  // added once the sequence started. Such calls are logged and change nothing.
  //
  // Times are laid out when the sequence starts, from each tween's delay, duration and loops at
  // that moment; a tween with endless loops plays one loop inside a sequence.

  // At the end of everything so far.
  TweenSequence& Append(const TweenPtr& tween);
  // Together with the tween added just before (at the start when there is none).
  TweenSequence& Join(const TweenPtr& tween);
  // At `at` seconds from the start of the sequence.
  TweenSequence& Insert(float at, const TweenPtr& tween);
  // At the start; everything else moves back by its length.
  TweenSequence& Prepend(const TweenPtr& tween);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& PrependInterval(float seconds);
  // Callbacks run when the playhead passes them going forward, once in each pass of the loop.
  TweenSequence& AppendCallback(Callback fn);
  TweenSequence& InsertCallback(float at, Callback fn);

  TweenSequence& Append(Tween& tween) { return Append(tween.Ptr()); }
  TweenSequence& Join(Tween& tween) { return Join(tween.Ptr()); }
  TweenSequence& Insert(float at, Tween& tween) { return Insert(at, tween.Ptr()); }
  TweenSequence& Prepend(Tween& tween) { return Prepend(tween.Ptr()); }

  size_t ItemCount() const { return ops_.size(); }

 protected:
  void Startup() override;
  void SeekTo(double position) override;
  void ResetToStartValues() override;
  void ResetPass() override;
  double LoopDuration() const override;
  void OnKilled(bool silent) override;
  void ReleaseResources() override;

 private:
  enum class OpKind { Append, Join, Insert, Prepend, Interval, PrependInterval, Callback };
  struct Op {
    OpKind kind;
    double at = 0;
    TweenPtr tween;
    Callback callback;
  };
  struct Item {
    double start = 0;
    double full = 0;  // delay + loops, for a tween
    TweenPtr tween;   // or a callback
    Callback callback;
    bool touched = false;  // driven since the last reset to start values
    bool done = false;     // callback fired / completion reported in this pass
    double local = 0;      // where it was last driven to
  };

  bool CanChange(const char* what) const;
  bool CanAdd(const TweenPtr& tween, const char* what) const;
  void Add(Op op);
  // Places every item from the tweens' current timings; `items` may be null to get the length.
  double Layout(std::vector<Item>* items, bool warn) const;
  void RewindChildren();
  // Moves the playhead from `from` to `to` within one loop, driving what lies between.
  void Sweep(double from, double to);
  void KillRoot();

  std::vector<Op> ops_;
  std::vector<Item> items_;
  int64_t loop_ = 0;  // the loop the playhead is in
  double head_ = 0;   // the playhead within that loop, eased
};

// A new, empty sequence, run by the current engine's manager.
SequencePtr Sequence();

}  // namespace fc
