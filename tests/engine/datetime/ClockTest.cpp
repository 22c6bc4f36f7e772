/*
 * Checks what the process-wide Clock reports, first through a FakeClock with a chosen start and
 * offset, then through the SystemClock under time zone rules set by the test. The installed source
 * is global state: a test puts one in with Clock::Use, reads it back through Clock's static calls,
 * and teardown hands null to Clock::Use so that nothing carries over. The zone tests also change
 * the TZ variable of the process, so their fixture saves it and puts it back around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Clock.h"

namespace fc {
namespace {

constexpr auto kLocal = DateTimeKind::Local;
constexpr auto kUtc = DateTimeKind::Utc;
constexpr auto kUnspecified = DateTimeKind::Unspecified;

DateTime At(int y, int mo, int d, int h, int mi, int s, DateTimeKind kind) {
  return DateTime::FromParts(y, mo, d, h, mi, s, 0, kind);
}

class ClockTest : public testing::Test {
 protected:
  // Null brings the system clock back; without this a fake would stay installed for later tests in
  // the same process.
  void TearDown() override { Clock::Use(nullptr); }
  // Offset is in minutes east of UTC. The test and Clock share the returned object, so a test can
  // go on steering the fake after it is installed.
  std::shared_ptr<FakeClock> UseFake(const DateTime& start, int offset) {
    auto fake = std::make_shared<FakeClock>(start, offset);
    Clock::Use(fake);
    return fake;
  }
};

TEST_F(ClockTest, FakeClockStartsFromLocalUtcOrUnspecifiedTime) {
  struct Case {
    DateTime start;
    int offset;
    const char* utc;
    const char* local;
  };
  // The kind of the start decides which side the offset is applied to. Local and unspecified
  // starts are wall time, so 09:00 at 420 minutes is 02:00 UTC; a UTC start is kept, and 09:00
  // then shows as 16:00 local. West of UTC the sign turns round: 01:00 at -330 is 06:30 UTC.
  const Case cases[] = {
      {At(2024, 3, 5, 9, 0, 0, kLocal), 420, "2024-03-05T02:00:00Z", "2024-03-05T09:00:00+07:00"},
      {At(2024, 3, 5, 9, 0, 0, kUnspecified), 420, "2024-03-05T02:00:00Z",
       "2024-03-05T09:00:00+07:00"},
      {At(2024, 3, 5, 9, 0, 0, kUtc), 420, "2024-03-05T09:00:00Z", "2024-03-05T16:00:00+07:00"},
      {At(2024, 3, 5, 1, 0, 0, kLocal), -330, "2024-03-05T06:30:00Z", "2024-03-05T01:00:00-05:30"},
      {At(2024, 3, 5, 1, 0, 0, kLocal), 0, "2024-03-05T01:00:00Z", "2024-03-05T01:00:00+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local);
    UseFake(c.start, c.offset);
    EXPECT_EQ(Clock::UtcNow().ToIsoString(), c.utc);
    EXPECT_EQ(Clock::UtcNow().Kind(), kUtc);
    EXPECT_EQ(Clock::Now().ToIsoString(), c.local);
    EXPECT_EQ(Clock::Now().Kind(), kLocal);
    EXPECT_EQ(Clock::LocalOffsetMinutes(), c.offset);
  }
}

TEST_F(ClockTest, FakeClockMovesWithFramesUnlessToldNot) {
  auto fake = UseFake(At(2024, 3, 5, 9, 0, 0, kLocal), 420);
  const DateTime start = Clock::Now();

  // Sixty frames of a sixtieth of a second add up to exactly one second, not 60 rounded steps.
  for (int i = 0; i < 60; ++i) Clock::OnFrame(1.0 / 60.0);
  EXPECT_EQ((Clock::Now() - start).Ticks(), DateTime::kTicksPerSecond);
  for (int i = 0; i < 150; ++i) Clock::OnFrame(1.0 / 60.0);
  // 60 + 150 = 210 frames of 1/60 s make 3.5 s, written as 35 tenths to stay in whole ticks.
  EXPECT_EQ((Clock::Now() - start).Ticks(), 35 * DateTime::kTicksPerSecond / 10);

  // Frames never move the clock back.
  Clock::OnFrame(-1.0);
  Clock::OnFrame(std::nan(""));
  EXPECT_EQ((Clock::Now() - start).Ticks(), 35 * DateTime::kTicksPerSecond / 10);

  fake->followFrames = false;
  for (int i = 0; i < 60; ++i) Clock::OnFrame(1.0 / 60.0);
  EXPECT_EQ((Clock::Now() - start).Ticks(), 35 * DateTime::kTicksPerSecond / 10);
}

TEST_F(ClockTest, FakeClockCanBeSetAndAdvanced) {
  auto fake = UseFake(At(2024, 3, 5, 9, 0, 0, kLocal), 420);

  // Unlike a frame, an explicit advance may be negative and does move the clock back. NaN still
  // changes nothing.
  fake->AdvanceSeconds(90);
  EXPECT_EQ(Clock::Now().ToIsoString(), "2024-03-05T09:01:30+07:00");
  fake->AdvanceSeconds(-3600);  // the device clock set back
  EXPECT_EQ(Clock::Now().ToIsoString(), "2024-03-05T08:01:30+07:00");
  fake->AdvanceSeconds(std::nan(""));
  EXPECT_EQ(Clock::Now().ToIsoString(), "2024-03-05T08:01:30+07:00");

  fake->Set(At(2024, 3, 6, 0, 0, 0, kLocal));
  EXPECT_EQ(Clock::Now().ToIsoString(), "2024-03-06T00:00:00+07:00");
  EXPECT_EQ(Clock::Today().ToIsoString(), "2024-03-06T00:00:00+07:00");
  fake->Set(At(2024, 3, 6, 0, 0, 0, kUtc));
  EXPECT_EQ(Clock::Now().ToIsoString(), "2024-03-06T07:00:00+07:00");
  // Parse turns this into local time at the installed +07:00, 08:00, and Set takes it back to the
  // same instant, 01:00 UTC.
  fake->Set(*DateTime::Parse("2024-03-06T00:00:00-01:00"));
  EXPECT_EQ(Clock::UtcNow().ToIsoString(), "2024-03-06T01:00:00Z");

  // A leftover fraction of a tick from earlier frames does not survive a Set.
  fake->Set(At(2024, 3, 6, 0, 0, 0, kLocal));
  Clock::OnFrame(0.00000004);  // under half a tick
  fake->Set(At(2024, 3, 6, 0, 0, 0, kLocal));
  // Each of these frames is 0.4 of a tick. Carried over, the two would make 0.8 and round up to a
  // whole tick.
  Clock::OnFrame(0.00000004);
  EXPECT_EQ(Clock::Now(), At(2024, 3, 6, 0, 0, 0, kLocal));

  // Far past the end of the calendar the clock stops at its last tick.
  fake->AdvanceSeconds(1e300);
  EXPECT_EQ(Clock::UtcNow(), DateTime::MaxValue());
  EXPECT_EQ(Clock::Now(), DateTime::MaxValue());
}

TEST_F(ClockTest, FakeClockFromCommandLineTextKeepsItsZone) {
  struct Case {
    const char* text;
    int offset;
    DateTimeKind kind;
    const char* now;
  };
  // The offset comes from the text itself, in minutes: "-0230" gives -150. Text with Z or with no
  // zone gives 0, and only the kind tells those two apart.
  const Case cases[] = {
      {"2024-03-05T09:00:00+07:00", 420, kLocal, "2024-03-05T09:00:00+07:00"},
      {"2024-03-05T09:00:00-0230", -150, kLocal, "2024-03-05T09:00:00-02:30"},
      {"2024-03-05T09:00:00Z", 0, kUtc, "2024-03-05T09:00:00+00:00"},
      {"2024-03-05 09:00:00.25", 0, kUnspecified, "2024-03-05T09:00:00.25+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = DateTime::ParseWithOffset(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->second, c.offset);
    EXPECT_EQ(parsed->first.Kind(), c.kind);
    // Only the 19 characters up to the seconds are compared: the suffix of a local value comes
    // from the clock installed at that moment, which is not yet the one for this case.
    EXPECT_EQ(parsed->first.ToIsoString().substr(0, 19), std::string(c.now).substr(0, 19));
    UseFake(parsed->first, parsed->second);
    EXPECT_EQ(Clock::Now().ToIsoString(), c.now);
  }

  std::string error;
  EXPECT_FALSE(DateTime::ParseWithOffset("2024-02-30T09:00:00+07:00", &error).has_value());
  EXPECT_NE(error.find("day out of range"), std::string::npos) << error;
  EXPECT_FALSE(DateTime::ParseWithOffset("tomorrow").has_value());
}

TEST_F(ClockTest, FakeClockOffsetBeyondFourteenHoursIsClamped) {
  // 5000 minutes is cut to 840, so 09:00 UTC reads as 23:00 local.
  UseFake(At(2024, 3, 5, 9, 0, 0, kUtc), 5000);
  EXPECT_EQ(Clock::LocalOffsetMinutes(), DateTime::kMaxOffsetMinutes);
  EXPECT_EQ(Clock::Now().ToIsoString(), "2024-03-05T23:00:00+14:00");
}

TEST_F(ClockTest, UseReplacesTheSourceAndNullRestoresTheSystemClock) {
  EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::Source()), nullptr);
  auto fake = UseFake(At(2024, 3, 5, 9, 0, 0, kLocal), 420);
  EXPECT_EQ(&Clock::Source(), fake.get());

  Clock::Use(nullptr);
  EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::Source()), nullptr);
  // The reading is bracketed by two direct readings of the system clock, as its exact value can't
  // be known.
  const auto before = std::chrono::system_clock::now();
  const DateTime now = Clock::UtcNow();
  const auto after = std::chrono::system_clock::now();
  // Ticks are 100 ns counted from year 1. The constant is the Unix epoch in ticks, and a
  // microsecond is 10 ticks. The cast drops what is below a microsecond, hence the slack of 10
  // ticks in the bounds.
  auto toTicks = [](std::chrono::system_clock::time_point t) {
    return 621'355'968'000'000'000 +
           std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count() * 10;
  };
  EXPECT_EQ(now.Kind(), kUtc);
  EXPECT_GE(now.Ticks(), toTicks(before) - 10);
  EXPECT_LE(now.Ticks(), toTicks(after) + 10);
}

// The system clock reads the process's zone; POSIX zone rules set here make that known.
class SystemZoneTest : public ClockTest {
 protected:
  void SetUp() override {
    // The text is copied because a later setenv may invalidate the pointer getenv returned.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library must read TZ again after the change, or it could keep using the test's rule.
    tzset();
    ClockTest::TearDown();
  }
  // POSIX rules count hours west of UTC as positive, so "FCT-07" is +07:00 and "FCT+05:30" is
  // -05:30.
  static void Zone(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(SystemZoneTest, OffsetFollowsTheZoneAtEachInstant) {
  SystemClock system;
  Zone("FCT-07");
  EXPECT_EQ(system.LocalOffsetMinutes(At(2024, 3, 5, 0, 0, 0, kUtc)), 420);
  Zone("FCT+05:30");
  EXPECT_EQ(system.LocalOffsetMinutes(At(2024, 3, 5, 0, 0, 0, kUtc)), -330);

  // Eastern-style daylight saving: -05:00 in winter, -04:00 from the second Sunday of March
  // (2024-03-10, 07:00 UTC).
  Zone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(system.LocalOffsetMinutes(At(2024, 1, 15, 12, 0, 0, kUtc)), -300);
  EXPECT_EQ(system.LocalOffsetMinutes(At(2024, 7, 15, 12, 0, 0, kUtc)), -240);
  EXPECT_EQ(system.LocalOffsetMinutes(At(2024, 3, 10, 6, 59, 59, kUtc)), -300);
  EXPECT_EQ(system.LocalOffsetMinutes(At(2024, 3, 10, 7, 0, 0, kUtc)), -240);
  // One tick before the change is still winter time; rounding the instant up to a whole second
  // would wrongly give -240.
  EXPECT_EQ(system.LocalOffsetMinutes(At(2024, 3, 10, 7, 0, 0, kUtc).AddTicks(-1)), -300);
}

TEST_F(SystemZoneTest, LocalTimesNearADaylightSavingChangeUseTheOffsetInForce) {
  Zone("EST5EDT,M3.2.0,M11.1.0");
  // Conversions of DateTime ask the installed clock for the offset, so the system clock has to be
  // the source here.
  Clock::Use(std::make_shared<SystemClock>());

  struct Case {
    DateTime local;
    const char* utc;
    const char* text;
  };
  // For 03:30 on the day of the change, reading the ticks as UTC finds -05:00 and so 08:30 UTC.
  // That instant already has -04:00, which gives the right answer, 07:30 UTC.
  const Case cases[] = {
      {At(2024, 1, 15, 12, 0, 0, kLocal), "2024-01-15T17:00:00Z", "2024-01-15T12:00:00-05:00"},
      {At(2024, 7, 15, 12, 0, 0, kLocal), "2024-07-15T16:00:00Z", "2024-07-15T12:00:00-04:00"},
      // Just after the clocks jumped forward at 02:00 local: the guess at the local ticks still
      // reads winter time, the instant itself is summer time.
      {At(2024, 3, 10, 3, 30, 0, kLocal), "2024-03-10T07:30:00Z", "2024-03-10T03:30:00-04:00"},
      {At(2024, 3, 10, 1, 30, 0, kLocal), "2024-03-10T06:30:00Z", "2024-03-10T01:30:00-05:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.local.ToUniversalTime().ToIsoString(), c.utc);
    EXPECT_EQ(c.local.ToIsoString(), c.text);
    const auto back = DateTime::Parse(c.text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.local);
    EXPECT_EQ(DateTime::Parse(c.utc)->Ticks(), c.local.Ticks());
  }
}

}  // namespace
}  // namespace fc
