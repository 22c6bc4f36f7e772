// A calendar date and time of day with 100 ns ticks from 0001-01-01, and a kind (local, UTC or
// unspecified), as stored records and pacing rules read and write it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fc {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  // 9999-12-31T23:59:59.9999999, the last representable tick.
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
  // Local offsets beyond +-14:00 do not exist; wider ones are clamped to this.
  static constexpr int kMaxOffsetMinutes = 14 * 60;

  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  // Out-of-range fields give MinValue (and an invalid flag via IsValidDate()).
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, int64_t subsecondTicks = 0,
                            DateTimeKind kind = DateTimeKind::Unspecified);
  static constexpr DateTime MinValue() { return DateTime(0, DateTimeKind::Unspecified); }
  static constexpr DateTime MaxValue() { return DateTime(kMaxTicks, DateTimeKind::Unspecified); }
  static bool IsValidDate(int year, int month, int day);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int64_t SubsecondTicks() const { return ticks_ % kTicksPerSecond; }
  int DayOfYear() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }  // midnight

  DateTime AddSeconds(double s) const;
  DateTime AddMinutes(double m) const { return AddSeconds(m * 60.0); }
  DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
  DateTime AddTicks(int64_t t) const;  // clamped to MinValue .. MaxValue
  DateTime WithKind(DateTimeKind k) const { return DateTime(ticks_, k); }

  // Conversions through the current Clock's local offset.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // ISO text: yyyy-MM-ddTHH:mm:ss, then a fraction only where it is not zero (up to seven
  // digits, trailing zeros dropped), then +hh:mm / -hh:mm for Local, Z for Utc, nothing for
  // Unspecified.
  std::string ToIsoString() const;
  // Parses that text back. An offset or Z reads as Local time (converted through the clock's
  // local offset); no suffix reads as Unspecified. Also accepts a space for 'T'.
  static std::optional<DateTime> Parse(std::string_view text);
  // The same, with the reason for a refusal written to `error` (when not null).
  static std::optional<DateTime> Parse(std::string_view text, std::string* error);
  // The time as written (kind Local with an offset, Utc with Z, Unspecified without a suffix)
  // and the offset in minutes the text carried (0 for Z and for no suffix); used to start a fake
  // clock in a given zone.
  static std::optional<std::pair<DateTime, int>> ParseWithOffset(std::string_view text);
  static std::optional<std::pair<DateTime, int>> ParseWithOffset(std::string_view text,
                                                                 std::string* error);

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// The difference of two DateTimes.
class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static TimeSpan FromSeconds(double s);
  int64_t Ticks() const { return ticks_; }
  double TotalDays() const;
  double TotalHours() const;
  double TotalMinutes() const;
  double TotalSeconds() const;
  double TotalMilliseconds() const;
  int Days() const;     // whole days
  int Hours() const;    // 0-23 component
  int Minutes() const;  // 0-59 component
  int Seconds() const;  // 0-59 component

 private:
  int64_t ticks_ = 0;
};

inline TimeSpan operator-(const DateTime& a, const DateTime& b) {
  return TimeSpan(a.Ticks() - b.Ticks());
}

}  // namespace fc
