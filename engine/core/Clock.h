// The wall clock the game reads (local and UTC DateTime). Tests and automation replace it with a
// fake clock that moves with every frame's unscaled time and can be set or advanced.
#pragma once

#include <memory>

#include "engine/core/DateTime.h"

namespace fc {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual DateTime UtcNow() = 0;
  // Offset of local time from UTC at that instant, in minutes (e.g. +420 for +07:00).
  virtual int LocalOffsetMinutes(const DateTime& utc) = 0;
  // Called by the engine once a frame with its unscaled delta.
  virtual void OnFrame(double /*unscaledDt*/) {}
};

// The operating system's clock and time zone.
class SystemClock : public ClockSource {
 public:
  DateTime UtcNow() override;
  int LocalOffsetMinutes(const DateTime& utc) override;
};

// A clock that stands still until told, or moves with the frames it is given.
class FakeClock : public ClockSource {
 public:
  // Starts at `start`; a local or offset-carrying start fixes the local offset, a UTC start keeps
  // `offsetMinutes`.
  explicit FakeClock(const DateTime& start, int offsetMinutes = 0);
  DateTime UtcNow() override { return utc_; }
  int LocalOffsetMinutes(const DateTime&) override { return offsetMinutes_; }
  void OnFrame(double unscaledDt) override;
  void Set(const DateTime& t);  // local (or offset) and UTC texts both accepted
  void AdvanceSeconds(double s);
  bool followFrames = true;  // moves with OnFrame

 private:
  void AddSecondsExact(double s);

  DateTime utc_;
  int offsetMinutes_;
  // Fractions of a tick left over from frame deltas, so that many small frames add up to the
  // same time as one large step.
  double carryTicks_ = 0;
};

class Clock {
 public:
  static DateTime Now();     // local time, kind Local
  static DateTime UtcNow();  // kind Utc
  static DateTime Today() { return Now().Date(); }
  static int LocalOffsetMinutes();
  static ClockSource& Source();
  static std::shared_ptr<ClockSource> Shared();
  static void Use(std::shared_ptr<ClockSource> source);  // null: back to the system clock
  static void OnFrame(double unscaledDt) { Source().OnFrame(unscaledDt); }
};

}  // namespace fc
