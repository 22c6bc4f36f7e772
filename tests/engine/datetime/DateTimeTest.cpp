/*
 * Checks DateTime and TimeSpan: writing and reading ISO text, converting between kinds, calendar
 * fields, differences and additions. Local values carry no offset of their own; formatting,
 * parsing and conversion take it from the installed Clock, so the fixture puts in a fake one at
 * +07:00 and removes it afterwards. A test that needs another zone must call UseOffset before it
 * formats or parses. Much of the data sits at the two ends of the calendar, where results have to
 * clamp or be refused rather than overflow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace fc {
namespace {

constexpr auto kLocal = DateTimeKind::Local;
constexpr auto kUtc = DateTimeKind::Utc;
constexpr auto kUnspecified = DateTimeKind::Unspecified;

// The sub argument counts ticks of 100 ns within the second, from 0 to 9,999,999.
DateTime At(int y, int mo, int d, int h, int mi, int s, int64_t sub, DateTimeKind kind) {
  return DateTime::FromParts(y, mo, d, h, mi, s, sub, kind);
}

// Every test runs against a fake clock of a known zone, never the machine's.
class DateTimeTest : public testing::Test {
 protected:
  void SetUp() override { UseOffset(7 * 60); }
  void TearDown() override { Clock::Use(nullptr); }
  // Installs a whole new fake clock, in minutes east of UTC. It starts at 09:00 local time
  // whatever the offset, so Clock::Today stays 2024-03-05.
  void UseOffset(int minutes) {
    Clock::Use(std::make_shared<FakeClock>(At(2024, 3, 5, 9, 0, 0, 0, kLocal), minutes));
  }
};

TEST_F(DateTimeTest, FormatsIsoTextWithFractionAndKindSuffix) {
  struct Case {
    DateTime value;
    int clockOffset;
    const char* text;
  };
  // The fraction is written without trailing zeros but keeps its leading ones: 1234500 ticks
  // become .12345 and a single tick .0000001. The suffix follows the kind: none for unspecified, Z
  // for UTC, the clock's offset for local. A local value at offset 0 ends in +00:00, not Z, so the
  // two kinds stay distinct in text.
  const std::vector<Case> cases = {
      {DateTime::MinValue(), 420, "0001-01-01T00:00:00"},
      {At(2024, 3, 5, 0, 0, 0, 0, kLocal), 420, "2024-03-05T00:00:00+07:00"},
      {At(2024, 3, 5, 12, 30, 15, 1234500, kUtc), 420, "2024-03-05T12:30:15.12345Z"},
      {At(2024, 3, 5, 12, 30, 15, 5000000, kUnspecified), 420, "2024-03-05T12:30:15.5"},
      {At(2024, 3, 5, 12, 30, 15, 1, kUnspecified), 420, "2024-03-05T12:30:15.0000001"},
      {At(2024, 3, 5, 12, 30, 15, 1234567, kLocal), 420, "2024-03-05T12:30:15.1234567+07:00"},
      {At(2024, 3, 5, 12, 30, 15, 0, kLocal), -330, "2024-03-05T12:30:15-05:30"},
      {At(2024, 3, 5, 12, 30, 15, 0, kLocal), 0, "2024-03-05T12:30:15+00:00"},
      {At(2024, 3, 5, 12, 30, 15, 0, kLocal), 345, "2024-03-05T12:30:15+05:45"},
      {DateTime::MaxValue(), 420, "9999-12-31T23:59:59.9999999"},
      {DateTime::MinValue().WithKind(kLocal), 420, "0001-01-01T00:00:00+07:00"},
      // Raw ticks outside the calendar are written as its nearest end, never as garbage.
      {DateTime(-5, kUnspecified), 420, "0001-01-01T00:00:00"},
      {DateTime(DateTime::kMaxTicks + 10, kUtc), 420, "9999-12-31T23:59:59.9999999Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Must come before ToIsoString, which takes the offset from the clock at the time of the call
    // and not from when the value was made.
    UseOffset(c.clockOffset);
    EXPECT_EQ(c.value.ToIsoString(), c.text);
  }
}

TEST_F(DateTimeTest, ParsesIsoTextIntoKindAndLocalTime) {
  struct Case {
    const char* text;
    int clockOffset;
    DateTime expected;
  };
  // Text without a zone keeps its fields and is unspecified. Text with Z or an offset becomes
  // local time at the clock's offset: 23:30 at -01:00 is 00:30 UTC on the next day, so 07:30 on
  // March 6 at +07:00. Fraction digits count from the left, so .01 is 100,000 ticks, not 1.
  const std::vector<Case> cases = {
      {"0001-01-01T00:00:00", 420, DateTime::MinValue()},
      {"2024-03-05T12:30:15", 420, At(2024, 3, 5, 12, 30, 15, 0, kUnspecified)},
      {"2024-03-05 12:30:15.5", 420, At(2024, 3, 5, 12, 30, 15, 5000000, kUnspecified)},
      {"2024-03-05T12:30:15.1234567", 420, At(2024, 3, 5, 12, 30, 15, 1234567, kUnspecified)},
      {"2024-03-05T12:30:15.01", 420, At(2024, 3, 5, 12, 30, 15, 100000, kUnspecified)},
      {"2024-03-05T00:00:00+07:00", 420, At(2024, 3, 5, 0, 0, 0, 0, kLocal)},
      {"2024-03-05T00:00:00+0700", 420, At(2024, 3, 5, 0, 0, 0, 0, kLocal)},
      // The instant is kept; the local time is the clock's.
      {"2024-03-05T00:00:00Z", 420, At(2024, 3, 5, 7, 0, 0, 0, kLocal)},
      {"2024-03-05T00:00:00-05:00", 420, At(2024, 3, 5, 12, 0, 0, 0, kLocal)},
      {"2024-03-05T23:30:00-01:00", 420, At(2024, 3, 6, 7, 30, 0, 0, kLocal)},
      {"2024-03-05T00:00:00+07:00", -60, At(2024, 3, 4, 16, 0, 0, 0, kLocal)},
      {"2024-03-05T12:30:15.12345Z", 0, At(2024, 3, 5, 12, 30, 15, 1234500, kLocal)},
      {"2024-02-29T00:00:00", 420, At(2024, 2, 29, 0, 0, 0, 0, kUnspecified)},
      {"2000-02-29T00:00:00", 420, At(2000, 2, 29, 0, 0, 0, 0, kUnspecified)},
      {"9999-12-31T23:59:59.9999999", 420, DateTime::MaxValue()},
      // The instant lies before the calendar, its local time does not.
      {"0001-01-01T00:00:00+07:00", 420, DateTime::MinValue().WithKind(kLocal)},
      {"9999-12-31T23:59:59.9999999-03:00", -180, DateTime::MaxValue().WithKind(kLocal)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    UseOffset(c.clockOffset);
    const auto parsed = DateTime::Parse(c.text);
    ASSERT_TRUE(parsed.has_value());
    // Ticks and kind are checked apart because == on DateTime does not look at the kind; UTC
    // values compare equal to the unspecified MaxValue in the clock tests.
    EXPECT_EQ(parsed->Ticks(), c.expected.Ticks());
    EXPECT_EQ(parsed->Kind(), c.expected.Kind());
  }
}

TEST_F(DateTimeTest, RefusesInvalidTextWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each reason is a piece of the message, not the whole of it. Text of the wrong shape is refused
  // with the format itself, while well-formed text gets the name of the field that fails. In the
  // last case 23:00 at -02:00 is 01:00 UTC on the next day, 08:00 at +07:00, which lies past year
  // 9999.
  const std::vector<Case> cases = {
      {"", "expected yyyy-MM-dd"},
      {"garbage", "expected yyyy-MM-dd"},
      {"2024-03-05", "expected yyyy-MM-dd"},
      {"2024-3-5T12:00:00", "expected yyyy-MM-dd"},
      {"2024-03-05X12:00:00", "expected yyyy-MM-dd"},
      {" 2024-03-05T12:00:00", "expected yyyy-MM-dd"},
      {"2024-03-05T12:00:0a", "expected yyyy-MM-dd"},
      {"0000-01-01T00:00:00", "year out of range"},
      {"2024-13-01T00:00:00", "month out of range"},
      {"2024-00-10T00:00:00", "month out of range"},
      {"2024-04-31T00:00:00", "day out of range"},
      {"2024-01-00T00:00:00", "day out of range"},
      {"2023-02-29T00:00:00", "day out of range"},
      {"1900-02-29T00:00:00", "day out of range"},
      {"2024-03-05T24:00:00", "time of day"},
      {"2024-03-05T12:60:00", "time of day"},
      {"2024-03-05T12:00:60", "time of day"},
      {"2024-03-05T12:00:00.", "empty fraction"},
      {"2024-03-05T12:00:00.12345678", "seven"},
      {"2024-03-05T12:00:00+7:00", "bad offset"},
      {"2024-03-05T12:00:00+07:0", "bad offset"},
      {"2024-03-05T12:00:00+07:60", "offset out of range"},
      {"2024-03-05T12:00:00+15:00", "offset out of range"},
      {"2024-03-05T12:00:00z", "unexpected characters"},
      {"2024-03-05T12:00:00Zjunk", "unexpected characters"},
      {"2024-03-05T12:00:00 ", "unexpected characters"},
      {"2024-03-05T12:00:00+07:00:00", "unexpected characters"},
      // Valid text whose local time falls outside the calendar (clock at +07:00).
      {"9999-12-31T23:00:00-02:00", "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(DateTime::Parse(c.text, &error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The error argument may be left out, and the answer must be the same without it.
    EXPECT_FALSE(DateTime::Parse(c.text).has_value());
  }

  // At -01:00 the first midnight of the calendar in UTC would be 23:00 of the day before it, so
  // there is no local time to return.
  UseOffset(-60);
  EXPECT_FALSE(DateTime::Parse("0001-01-01T00:00:00Z").has_value());
}

TEST_F(DateTimeTest, TextRoundTripsForUnspecifiedAndLocal) {
  // UTC text is left out of this test because it reads back as local time with other ticks; the
  // next test covers it by instant.
  for (const char* text : {"0001-01-01T00:00:00", "2024-03-05T00:00:00+07:00"}) {
    SCOPED_TRACE(text);
    const auto parsed = DateTime::Parse(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->ToIsoString(), text);
  }

  const std::vector<DateTime> values = {
      DateTime::MinValue(),
      DateTime::MaxValue(),
      At(2024, 3, 5, 0, 0, 0, 0, kLocal),
      At(2024, 3, 5, 23, 59, 59, 9999999, kLocal),
      At(2024, 2, 29, 1, 2, 3, 4000, kUnspecified),
      DateTime::MinValue().WithKind(kLocal),
      DateTime::MaxValue().WithKind(kLocal),
  };
  // The outer offsets matter for the ends of the calendar. At +14:00 the local minimum is an
  // instant before year 1, and at -12:00 the local maximum is one after year 9999, yet both must
  // come back with the same ticks. Going through a clamped UTC value would lose them.
  for (int offset : {420, 0, -330, 840, -720}) {
    UseOffset(offset);
    for (const auto& v : values) {
      SCOPED_TRACE(v.ToIsoString());
      const auto back = DateTime::Parse(v.ToIsoString());
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(back->Ticks(), v.Ticks());
      EXPECT_EQ(back->Kind(), v.Kind());
    }
  }
}

TEST_F(DateTimeTest, UtcTextReadsBackAsTheSameInstant) {
  const DateTime utc = At(2024, 3, 5, 12, 30, 15, 1234500, kUtc);
  const auto back = DateTime::Parse(utc.ToIsoString());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Kind(), kLocal);
  // 12:30:15 UTC reads back as 19:30:15 local, so the ticks match only once the value is converted
  // to UTC again.
  EXPECT_EQ(back->ToUniversalTime().Ticks(), utc.Ticks());
}

TEST_F(DateTimeTest, ConvertsBetweenKindsThroughTheClockOffset) {
  const int64_t sevenHours = 7 * DateTime::kTicksPerHour;
  const DateTime t = At(2024, 3, 5, 12, 0, 0, 0, kUnspecified);
  struct Case {
    DateTime value;
    DateTime universal;
    DateTime local;
  };
  // With t at 12:00 and the clock at +07:00, going to UTC gives 05:00 and going to local gives
  // 19:00. A value already of the wanted kind comes back unchanged.
  const std::vector<Case> cases = {
      {t.WithKind(kLocal), DateTime(t.Ticks() - sevenHours, kUtc), t.WithKind(kLocal)},
      // Unspecified counts as local on the way to UTC, as UTC on the way to local.
      {t, DateTime(t.Ticks() - sevenHours, kUtc), DateTime(t.Ticks() + sevenHours, kLocal)},
      {t.WithKind(kUtc), t.WithKind(kUtc), DateTime(t.Ticks() + sevenHours, kLocal)},
      // The ends of the calendar clamp rather than overflow.
      {DateTime::MinValue().WithKind(kLocal), DateTime(0, kUtc),
       DateTime::MinValue().WithKind(kLocal)},
      {DateTime::MaxValue().WithKind(kUtc), DateTime::MaxValue().WithKind(kUtc),
       DateTime(DateTime::kMaxTicks, kLocal)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.ToIsoString());
    const DateTime u = c.value.ToUniversalTime();
    EXPECT_EQ(u.Ticks(), c.universal.Ticks());
    EXPECT_EQ(u.Kind(), kUtc);
    const DateTime l = c.value.ToLocalTime();
    EXPECT_EQ(l.Ticks(), c.local.Ticks());
    EXPECT_EQ(l.Kind(), kLocal);
  }
}

TEST_F(DateTimeTest, DateIsMidnightOfTheSameDayAndKind) {
  // The last tick of the day shows that the time is cut off and not rounded to the next midnight.
  const DateTime late = At(2024, 3, 5, 23, 59, 59, 9999999, kLocal);
  EXPECT_EQ(late.Date().ToIsoString(), "2024-03-05T00:00:00+07:00");
  EXPECT_EQ(late.Date().Kind(), kLocal);
  EXPECT_EQ(At(2024, 3, 5, 0, 0, 0, 0, kUtc).Date().ToIsoString(), "2024-03-05T00:00:00Z");
  EXPECT_EQ(DateTime::MinValue().Date(), DateTime::MinValue());
  // Today is the date of the clock's local time, 09:00 here, cut to midnight in the same way.
  EXPECT_EQ(Clock::Today().ToIsoString(), "2024-03-05T00:00:00+07:00");
}

TEST_F(DateTimeTest, DifferencesInDaysMinutesAndSeconds) {
  // Across the leap day: Feb 28 noon to Mar 5 midnight of 2024 is 5.5 days.
  const DateTime a = At(2024, 2, 28, 12, 0, 0, 0, kLocal);
  const DateTime b = At(2024, 3, 5, 0, 0, 0, 0, kLocal);
  const TimeSpan d = b - a;
  EXPECT_DOUBLE_EQ(d.TotalDays(), 5.5);
  // The Total calls give the whole span in one unit, 5.5 days being 132 hours. Days and Hours
  // split it instead, into 5 days and the 12 hours left over.
  EXPECT_DOUBLE_EQ(d.TotalHours(), 132.0);
  EXPECT_DOUBLE_EQ(d.TotalMinutes(), 7920.0);
  EXPECT_DOUBLE_EQ(d.TotalSeconds(), 475200.0);
  EXPECT_DOUBLE_EQ(d.TotalMilliseconds(), 475200000.0);
  EXPECT_EQ(d.Days(), 5);
  EXPECT_EQ(d.Hours(), 12);

  const TimeSpan back = a - b;
  EXPECT_DOUBLE_EQ(back.TotalDays(), -5.5);
  EXPECT_EQ(back.Days(), -5);  // truncated toward zero
  // The parts of a negative span are negative too, so -5 days and -12 hours still add up to -5.5
  // days.
  EXPECT_EQ(back.Hours(), -12);

  const TimeSpan odd = At(2024, 3, 5, 1, 2, 3, 5000000, kUtc) - At(2024, 3, 4, 0, 0, 0, 0, kUtc);
  EXPECT_EQ(odd.Days(), 1);
  EXPECT_EQ(odd.Hours(), 1);
  EXPECT_EQ(odd.Minutes(), 2);
  EXPECT_EQ(odd.Seconds(), 3);
  // The remainder beyond the full day is 1:02:03.5, that is 3600 + 120 + 3.5 = 3723.5 seconds.
  EXPECT_DOUBLE_EQ(odd.TotalSeconds(), 86400.0 + 3723.5);

  // From the minimum value to a day in 2024: the whole number of days since year 1.
  EXPECT_DOUBLE_EQ((At(2024, 3, 5, 0, 0, 0, 0, kUnspecified) - DateTime::MinValue()).TotalDays(),
                   738949.0);

  EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15'000'000);
  EXPECT_EQ(TimeSpan::FromSeconds(-0.00000005).Ticks(), -1);  // rounded to the nearest tick
  // NaN becomes an empty span; converting it to an integer directly would be undefined behaviour.
  EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")).Ticks(), 0);
}

TEST_F(DateTimeTest, CalendarFieldsAndLeapYears) {
  struct Case {
    int y, m, d;
    bool valid;
  };
  // A century year is a leap year only if 400 divides it, so 2000 has a February 29 and 1900 has
  // none. Years run from 1 to 9999, and months and days count from 1.
  for (const Case& c : std::vector<Case>{{2024, 2, 29, true},
                                         {2023, 2, 29, false},
                                         {2000, 2, 29, true},
                                         {1900, 2, 29, false},
                                         {2024, 4, 30, true},
                                         {2024, 4, 31, false},
                                         {0, 1, 1, false},
                                         {1, 1, 1, true},
                                         {9999, 12, 31, true},
                                         {10000, 1, 1, false},
                                         {2024, 0, 1, false},
                                         {2024, 1, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(DateTime::IsValidDate(c.y, c.m, c.d), c.valid);
  }

  // Known instants: the Unix epoch and the turn of the millennium.
  EXPECT_EQ(At(1970, 1, 1, 0, 0, 0, 0, kUtc).Ticks(), 621'355'968'000'000'000);
  EXPECT_EQ(At(2000, 1, 1, 0, 0, 0, 0, kUtc).Ticks(), 630'822'816'000'000'000);
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 59, 9999999, kUtc).Ticks(), DateTime::kMaxTicks);

  EXPECT_EQ(At(2024, 12, 31, 0, 0, 0, 0, kUtc).DayOfYear(), 366);
  EXPECT_EQ(At(2023, 12, 31, 0, 0, 0, 0, kUtc).DayOfYear(), 365);
  // In a leap year March 1 is day 31 + 29 + 1 = 61.
  EXPECT_EQ(At(2024, 3, 1, 0, 0, 0, 0, kUtc).DayOfYear(), 61);

  const DateTime t = At(2024, 3, 5, 12, 30, 15, 1234500, kUtc);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), 3);
  EXPECT_EQ(t.Day(), 5);
  EXPECT_EQ(t.Hour(), 12);
  EXPECT_EQ(t.Minute(), 30);
  EXPECT_EQ(t.Second(), 15);
  EXPECT_EQ(t.SubsecondTicks(), 1234500);

  // Every day of the calendar, counted one by one, decomposes back into itself.
  int64_t day = 0;
  for (int y = 1; y <= 9999; ++y) {
    for (int m = 1; m <= 12; ++m) {
      // IsValidDate ends each month, and day grows only for dates it accepts. It is therefore the
      // number of days since 0001-01-01, which is day 0.
      for (int d = 1; DateTime::IsValidDate(y, m, d); ++d, ++day) {
        const DateTime dt(day * DateTime::kTicksPerDay, kUnspecified);
        // A plain comparison serves for the more than three million days, and FAIL leaves the test
        // at the first wrong one.
        if (dt.Year() != y || dt.Month() != m || dt.Day() != d) {
          FAIL() << "day " << day << " reads as " << dt.ToIsoString() << ", expected " << y << "-"
                 << m << "-" << d;
        }
      }
    }
  }
  // After the loop day holds the length of the whole calendar, 3,652,059 days. One tick more than
  // the maximum proves that no day was skipped or counted twice, which the field checks alone
  // would not show for the end.
  EXPECT_EQ(day * DateTime::kTicksPerDay, DateTime::kMaxTicks + 1);
}

TEST_F(DateTimeTest, InvalidFieldsGiveTheMinimumValueAndALogLine) {
  // The test keeps its own reference, so the sink can still be read after it is taken out of the
  // log.
  auto sink = std::make_shared<MemorySink>();
  Log::AddSink(sink);
  // Each value breaks just one field: February 29 of a common year, hour 24, minute 60, second -1,
  // and a fraction as long as a full second. The fields left out take their defaults.
  for (const auto& t :
       {DateTime::FromParts(2023, 2, 29), DateTime::FromParts(2024, 3, 5, 24),
        DateTime::FromParts(2024, 3, 5, 0, 60), DateTime::FromParts(2024, 3, 5, 0, 0, -1),
        DateTime::FromParts(2024, 3, 5, 0, 0, 0, DateTime::kTicksPerSecond)}) {
    EXPECT_EQ(t, DateTime::MinValue());
  }
  // Log is shared by the process, so the sink comes out before the checks and gathers nothing from
  // later tests.
  Log::RemoveSink(sink);
  // One line for each refused value; a second message for the same value would break the count.
  EXPECT_EQ(sink->size(), 5u);
  EXPECT_TRUE(sink->Contains("DateTime: invalid fields 2023-2-29"));
}

TEST_F(DateTimeTest, AddingTimeRoundsToTicksAndClampsAtTheEnds) {
  const DateTime t = At(2024, 3, 5, 0, 0, 0, 0, kLocal);
  EXPECT_EQ(t.AddSeconds(90.5).ToIsoString(), "2024-03-05T00:01:30.5+07:00");
  EXPECT_EQ(t.AddMinutes(-1).ToIsoString(), "2024-03-04T23:59:00+07:00");
  EXPECT_EQ(t.AddDays(365).ToIsoString(), "2025-03-05T00:00:00+07:00");
  // 0.00000016 s is 1.6 ticks; cutting instead of rounding would add only 1.
  EXPECT_EQ(t.AddSeconds(0.00000016).Ticks(), t.Ticks() + 2);
  EXPECT_EQ(t.AddDays(1).Kind(), kLocal);

  // The clamped results are local while MinValue and MaxValue are unspecified, which == lets pass.
  EXPECT_EQ(t.AddDays(-1e9), DateTime::MinValue());
  EXPECT_EQ(t.AddDays(1e9), DateTime::MaxValue());
  // 1e300 seconds does not fit in 64-bit ticks, so the limit has to apply before the double
  // becomes an integer. Infinity clamps in the same way, but NaN has no direction and leaves the
  // value as it was.
  EXPECT_EQ(t.AddSeconds(1e300), DateTime::MaxValue());
  EXPECT_EQ(t.AddSeconds(-std::numeric_limits<double>::infinity()), DateTime::MinValue());
  EXPECT_EQ(t.AddSeconds(std::nan("")), t);
  // Adding these two tick counts as plain 64-bit numbers would overflow, which is undefined for
  // signed integers, so the clamp cannot simply be put on the finished sum.
  EXPECT_EQ(DateTime::MaxValue().AddTicks(std::numeric_limits<int64_t>::max()),
            DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddTicks(std::numeric_limits<int64_t>::min()),
            DateTime::MinValue());
  EXPECT_EQ(DateTime::MinValue().AddTicks(-1), DateTime::MinValue());
}

}  // namespace
}  // namespace fc
