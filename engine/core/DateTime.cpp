#include "engine/core/DateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace fc {

namespace {

constexpr int64_t kTicksPerSecond = DateTime::kTicksPerSecond;
constexpr int64_t kTicksPerMinute = DateTime::kTicksPerMinute;
constexpr int64_t kTicksPerHour = DateTime::kTicksPerHour;
constexpr int64_t kTicksPerDay = DateTime::kTicksPerDay;
constexpr int64_t kMaxTicks = DateTime::kMaxTicks;

int64_t ClampTicks(int64_t t) { return t < 0 ? 0 : (t > kMaxTicks ? kMaxTicks : t); }

// Saturating add: a DateTime built from raw ticks may already lie outside the range, and an
// overflowing int64 would be undefined rather than merely wrong.
int64_t AddClamped(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMaxTicks : 0;
  return ClampTicks(r);
}

// Seconds to ticks rounded to the nearest tick, saturating far outside the range.
std::optional<int64_t> SecondsToTicks(double s) {
  if (std::isnan(s)) return std::nullopt;
  const double t = s * static_cast<double>(kTicksPerSecond);
  constexpr double kLimit = 9.2e18;  // below INT64_MAX, well beyond the span of the calendar
  if (t >= kLimit) return static_cast<int64_t>(kLimit);
  if (t <= -kLimit) return -static_cast<int64_t>(kLimit);
  return std::llround(t);
}

int ClampOffset(int minutes) {
  return std::clamp(minutes, -DateTime::kMaxOffsetMinutes, DateTime::kMaxOffsetMinutes);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 0001-01-01 of a valid civil date (proleptic Gregorian), counting years from March so
// that the leap day falls at the end of the cycle year.
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = y / 400;  // y >= 0 here
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 306: days from 0000-03-01 to 0001-01-01
}

struct Civil {
  int year, month, day;
};

Civil CivilFromDays(int64_t days) {
  const int64_t z = days + 306;
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return {y, m, d};
}

Civil CivilOf(int64_t ticks) { return CivilFromDays(ClampTicks(ticks) / kTicksPerDay); }

// A local time's UTC instant and the offset that links them (utc = local - offset). The offset
// belongs to the UTC instant, which is not known yet; the guess taken at the local ticks is
// checked once more at the resulting instant so that times near a daylight-saving change pick
// the offset in force then. Where a local time falls in a gap, the first guess is kept.
std::pair<int64_t, int> LocalToUtc(int64_t local, ClockSource& source) {
  auto offsetAt = [&source](int64_t utc) {
    return ClampOffset(source.LocalOffsetMinutes(DateTime(ClampTicks(utc), DateTimeKind::Utc)));
  };
  const int first = offsetAt(local);
  const int64_t utc = local - first * kTicksPerMinute;
  const int second = offsetAt(utc);
  if (second == first) return {utc, first};
  const int64_t utc2 = local - second * kTicksPerMinute;
  if (offsetAt(utc2) == second) return {utc2, second};
  return {utc, first};
}

bool Digits(std::string_view s, size_t pos, size_t count, int* out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

enum class Suffix { None, Z, Offset };

struct ParsedText {
  int64_t ticks = 0;  // as written, before any offset
  Suffix suffix = Suffix::None;
  int offsetMinutes = 0;
};

// The text grammar, strict: yyyy-MM-dd('T'|' ')HH:mm:ss, an optional fraction of 1-7 digits, then
// nothing, Z, or +-hh:mm / +-hhmm. Nothing else (no surrounding spaces, no lowercase z).
std::optional<ParsedText> ParseText(std::string_view s, std::string* error) {
  auto fail = [error, s](const char* why) -> std::optional<ParsedText> {
    if (error) *error = fmt::format("not a date-time \"{}\": {}", s, why);
    return std::nullopt;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(s, 0, 4, &year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, &month) ||
      s[7] != '-' || !Digits(s, 8, 2, &day) || (s[10] != 'T' && s[10] != ' ') ||
      !Digits(s, 11, 2, &hour) || s[13] != ':' || !Digits(s, 14, 2, &minute) || s[16] != ':' ||
      !Digits(s, 17, 2, &second)) {
    return fail("expected yyyy-MM-ddTHH:mm:ss");
  }
  if (year < 1) return fail("year out of range");
  if (month < 1 || month > 12) return fail("month out of range");
  if (day < 1 || day > DaysInMonth(year, month)) return fail("day out of range for the month");
  if (hour > 23 || minute > 59 || second > 59) return fail("time of day out of range");

  size_t pos = 19;
  int64_t fraction = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (++digits > 7) return fail("more than seven fraction digits");
      fraction = fraction * 10 + (s[pos] - '0');
      ++pos;
    }
    if (digits == 0) return fail("empty fraction");
    for (int i = digits; i < 7; ++i) fraction *= 10;
  }

  ParsedText out;
  if (pos < s.size()) {
    const char c = s[pos];
    if (c == 'Z') {
      out.suffix = Suffix::Z;
      ++pos;
    } else if (c == '+' || c == '-') {
      int oh = 0, om = 0;
      if (!Digits(s, pos + 1, 2, &oh)) return fail("bad offset");
      size_t mpos = pos + 3;
      if (mpos < s.size() && s[mpos] == ':') ++mpos;
      if (!Digits(s, mpos, 2, &om)) return fail("bad offset");
      if (om > 59 || oh * 60 + om > DateTime::kMaxOffsetMinutes) return fail("offset out of range");
      out.suffix = Suffix::Offset;
      out.offsetMinutes = (c == '-' ? -1 : 1) * (oh * 60 + om);
      pos = mpos + 2;
    }
  }
  if (pos != s.size()) return fail("unexpected characters after the time");

  out.ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
              minute * kTicksPerMinute + second * kTicksPerSecond + fraction;
  return out;
}

}  // namespace

bool DateTime::IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int64_t subsecondTicks, DateTimeKind kind) {
  if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || subsecondTicks < 0 || subsecondTicks >= kTicksPerSecond) {
    Log::Warningf("DateTime: invalid fields {}-{}-{} {}:{}:{} +{} ticks, using the minimum value",
                  year, month, day, hour, minute, second, subsecondTicks);
    return MinValue();
  }
  const int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
                        minute * kTicksPerMinute + second * kTicksPerSecond + subsecondTicks;
  return DateTime(ticks, kind);
}

int DateTime::Year() const { return CivilOf(ticks_).year; }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }
int DateTime::Hour() const { return static_cast<int>(ClampTicks(ticks_) / kTicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ClampTicks(ticks_) / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ClampTicks(ticks_) / kTicksPerSecond % 60); }

int DateTime::DayOfYear() const {
  const Civil c = CivilOf(ticks_);
  return static_cast<int>(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) + 1;
}

DateTime DateTime::AddTicks(int64_t t) const { return DateTime(AddClamped(ticks_, t), kind_); }

DateTime DateTime::AddSeconds(double s) const {
  const auto t = SecondsToTicks(s);
  if (!t) {
    Log::Warning("DateTime: cannot add a NaN amount of time; the time is unchanged");
    return *this;
  }
  return AddTicks(*t);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // Unspecified counts as local here, as it does wherever a zone-less time is made universal.
  return DateTime(ClampTicks(LocalToUtc(ticks_, Clock::Source()).first), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  const int offset = ClampOffset(
      Clock::Source().LocalOffsetMinutes(DateTime(ClampTicks(ticks_), DateTimeKind::Utc)));
  return DateTime(AddClamped(ticks_, offset * kTicksPerMinute), DateTimeKind::Local);
}

std::string DateTime::ToIsoString() const {
  const int64_t ticks = ClampTicks(ticks_);
  const Civil c = CivilFromDays(ticks / kTicksPerDay);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day,
                                ticks / kTicksPerHour % 24, ticks / kTicksPerMinute % 60,
                                ticks / kTicksPerSecond % 60);
  if (const int64_t sub = ticks % kTicksPerSecond; sub != 0) {
    std::string fraction = fmt::format("{:07}", sub);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    out += '.';
    out += fraction;
  }
  if (kind_ == DateTimeKind::Utc) {
    out += 'Z';
  } else if (kind_ == DateTimeKind::Local) {
    const int offset = LocalToUtc(ticks, Clock::Source()).second;
    const int a = offset < 0 ? -offset : offset;
    out += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', a / 60, a % 60);
  }
  return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) { return Parse(text, nullptr); }

std::optional<DateTime> DateTime::Parse(std::string_view text, std::string* error) {
  const auto parsed = ParseText(text, error);
  if (!parsed) return std::nullopt;
  if (parsed->suffix == Suffix::None) return DateTime(parsed->ticks, DateTimeKind::Unspecified);

  // The instant may lie just outside the calendar (0001-01-01T00:00:00+07:00) while its local
  // time is inside it; only the local result has to fit, so that a local time near the ends,
  // written with the clock's offset, reads back as itself.
  const int64_t utc = parsed->ticks - parsed->offsetMinutes * kTicksPerMinute;
  const int offset =
      ClampOffset(Clock::Source().LocalOffsetMinutes(DateTime(ClampTicks(utc), DateTimeKind::Utc)));
  const int64_t local = utc + offset * kTicksPerMinute;
  if (local < 0 || local > kMaxTicks) {
    if (error) *error = fmt::format("not a date-time \"{}\": out of range in local time", text);
    return std::nullopt;
  }
  return DateTime(local, DateTimeKind::Local);
}

std::optional<std::pair<DateTime, int>> DateTime::ParseWithOffset(std::string_view text) {
  return ParseWithOffset(text, nullptr);
}

std::optional<std::pair<DateTime, int>> DateTime::ParseWithOffset(std::string_view text,
                                                                  std::string* error) {
  const auto parsed = ParseText(text, error);
  if (!parsed) return std::nullopt;
  switch (parsed->suffix) {
    case Suffix::None: return std::pair{DateTime(parsed->ticks, DateTimeKind::Unspecified), 0};
    case Suffix::Z: return std::pair{DateTime(parsed->ticks, DateTimeKind::Utc), 0};
    case Suffix::Offset: break;
  }
  return std::pair{DateTime(parsed->ticks, DateTimeKind::Local), parsed->offsetMinutes};
}

TimeSpan TimeSpan::FromSeconds(double s) {
  const auto t = SecondsToTicks(s);
  if (!t) {
    Log::Warning("TimeSpan: a NaN number of seconds reads as zero");
    return TimeSpan();
  }
  return TimeSpan(*t);
}

double TimeSpan::TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
double TimeSpan::TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
double TimeSpan::TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
double TimeSpan::TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
double TimeSpan::TotalMilliseconds() const {
  return static_cast<double>(ticks_) / DateTime::kTicksPerMillisecond;
}

// Components truncate toward zero: a negative span has negative (or zero) components, so that
// Days() of -1.5 days is -1 rather than -2.
int TimeSpan::Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
int TimeSpan::Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
int TimeSpan::Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
int TimeSpan::Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }

}  // namespace fc
