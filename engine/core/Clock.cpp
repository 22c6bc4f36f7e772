#include "engine/core/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "engine/core/Log.h"

namespace fc {

namespace {

// Ticks from 0001-01-01 to the Unix epoch, 1970-01-01.
constexpr int64_t kUnixEpochTicks = 719'162 * DateTime::kTicksPerDay;

int ClampOffset(int minutes) {
  return std::clamp(minutes, -DateTime::kMaxOffsetMinutes, DateTime::kMaxOffsetMinutes);
}

DateTime AsUtc(const DateTime& t) {
  return DateTime(std::clamp<int64_t>(t.Ticks(), 0, DateTime::kMaxTicks), DateTimeKind::Utc);
}

std::shared_ptr<ClockSource> DefaultSystemClock() {
  static const std::shared_ptr<ClockSource> system = std::make_shared<SystemClock>();
  return system;
}

std::shared_ptr<ClockSource>& CurrentSource() {
  static std::shared_ptr<ClockSource> current = DefaultSystemClock();
  return current;
}

}  // namespace

// ---- SystemClock ----

DateTime SystemClock::UtcNow() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;
  const auto sinceEpoch =
      std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return AsUtc(DateTime(kUnixEpochTicks + sinceEpoch.count(), DateTimeKind::Utc));
}

int SystemClock::LocalOffsetMinutes(const DateTime& utc) {
  // The zone is read once: localtime_r need not re-read it, and a zone changed under a running
  // game would only take effect at the next start anyway.
  static std::once_flag zoneRead;
  std::call_once(zoneRead, [] { tzset(); });

  const int64_t fromEpoch = AsUtc(utc).Ticks() - kUnixEpochTicks;
  // Floor, so an instant a fraction of a second before the epoch (or before a zone change)
  // still belongs to the second that contains it.
  int64_t seconds = fromEpoch / DateTime::kTicksPerSecond;
  if (fromEpoch % DateTime::kTicksPerSecond < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) {
      Log::Warningf("Clock: no local time zone for {}; using UTC", AsUtc(utc).ToIsoString());
    }
    return 0;
  }
  return ClampOffset(static_cast<int>(local.tm_gmtoff / 60));
}

// ---- FakeClock ----

FakeClock::FakeClock(const DateTime& start, int offsetMinutes)
    : offsetMinutes_(ClampOffset(offsetMinutes)) {
  if (offsetMinutes_ != offsetMinutes) {
    Log::Warningf("Clock: offset of {} minutes is beyond 14 hours; using {}", offsetMinutes,
                  offsetMinutes_);
  }
  Set(start);
}

void FakeClock::Set(const DateTime& t) {
  // Unspecified counts as local, like everywhere a zone-less time is turned into an instant.
  utc_ = t.Kind() == DateTimeKind::Utc
             ? AsUtc(t)
             : AsUtc(t.AddTicks(-static_cast<int64_t>(offsetMinutes_) * DateTime::kTicksPerMinute));
  carryTicks_ = 0;
}

void FakeClock::OnFrame(double unscaledDt) {
  // A frame never moves the clock back (nor by NaN); setting it back is Set's or Advance's job.
  if (!followFrames || !(unscaledDt > 0)) return;
  AddSecondsExact(unscaledDt);
}

void FakeClock::AdvanceSeconds(double s) {
  if (std::isnan(s)) {
    Log::Warning("Clock: cannot advance the fake clock by NaN seconds");
    return;
  }
  AddSecondsExact(s);
}

void FakeClock::AddSecondsExact(double s) {
  const double ticks = s * static_cast<double>(DateTime::kTicksPerSecond) + carryTicks_;
  constexpr double kLimit = 9.2e18;  // past either end of the calendar; saturates below
  if (std::fabs(ticks) >= kLimit) {
    utc_ = AsUtc(
        utc_.AddTicks(ticks > 0 ? static_cast<int64_t>(kLimit) : -static_cast<int64_t>(kLimit)));
    carryTicks_ = 0;
    return;
  }
  const int64_t whole = std::llround(ticks);
  carryTicks_ = ticks - static_cast<double>(whole);
  utc_ = AsUtc(utc_.AddTicks(whole));
}

// ---- Clock ----

ClockSource& Clock::Source() { return *CurrentSource(); }
std::shared_ptr<ClockSource> Clock::Shared() { return CurrentSource(); }

void Clock::Use(std::shared_ptr<ClockSource> source) {
  CurrentSource() = source ? std::move(source) : DefaultSystemClock();
}

DateTime Clock::UtcNow() { return AsUtc(Source().UtcNow()); }

int Clock::LocalOffsetMinutes() {
  ClockSource& source = Source();
  return ClampOffset(source.LocalOffsetMinutes(AsUtc(source.UtcNow())));
}

DateTime Clock::Now() {
  ClockSource& source = Source();
  const DateTime utc = AsUtc(source.UtcNow());
  const int offset = ClampOffset(source.LocalOffsetMinutes(utc));
  return utc.AddTicks(offset * DateTime::kTicksPerMinute).WithKind(DateTimeKind::Local);
}

}  // namespace fc
