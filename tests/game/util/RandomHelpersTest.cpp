// The 64-bit range draws (bounds, rejection, errors), the shuffle and the jittered position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "src/util/MyFunc.h"
#include "src/util/RandomExtensions.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Hands out a fixed list of 64-bit words, so a test decides exactly what the draw sees.
struct ScriptedRng {
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT64_MAX; }
  std::vector<uint64_t> words;
  size_t next = 0;
  // Once the list runs out the answer is 0 and `next` stays put, so `next` counts only scripted
  // words. A 0 is below the rejection limit, so a draw that asks for more words than planned ends
  // instead of looping.
  result_type operator()() { return next < words.size() ? words[next++] : 0; }
};

// A byte at a time, like a generator that fills a buffer.
struct ByteRng {
  using result_type = uint8_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return 255; }
  uint8_t value = 0;
  // Steps before it answers, so eight calls give the bytes 1 to 8 in order.
  result_type operator()() { return ++value; }
};

// The greatest multiple of 10 that fits in 64 bits, and the last word a range of ten accepts; the
// five words above it are drawn again.
constexpr uint64_t kLimitFor10 = 10 * (UINT64_MAX / 10);  // 18446744073709551610

struct UnsignedCase {
  const char* what;
  uint64_t min, max;
  bool inclusive;
  std::vector<uint64_t> words;
  uint64_t expected;
  size_t wordsUsed;
};

TEST(RandomExtensionsTest, UnsignedRangeDraws) {
  // If UINT64_MAX were taken it would give 5, so the 3 from 23 shows that it was skipped. The
  // inclusive 0 to 10 has a range of 11, where 10 mod 11 is 10; a range of 10 would give 0. The
  // whole inclusive span holds 2^64 values, a count that wraps to 0 in 64 bits, so there is no
  // modulo to take and the word comes back as it is.
  const UnsignedCase cases[] = {
      {"offset is r mod range", 0, 10, false, {17}, 7, 1},
      {"draws above the limit are rejected", 0, 10, false, {UINT64_MAX, 23}, 3, 2},
      {"the limit itself is taken", 0, 10, false, {kLimitFor10}, 0, 1},
      {"min is added", 50, 60, false, {19}, 59, 1},
      {"inclusive adds the upper bound", 0, 10, true, {10}, 10, 1},
      {"equal bounds, inclusive", 42, 42, true, {123456789}, 42, 1},
      {"the whole span, inclusive, is the raw word",
       0,
       UINT64_MAX,
       true,
       {0xDEADBEEF},
       0xDEADBEEF,
       1},
  };
  for (const auto& c : cases) {
    ScriptedRng rng{c.words};
    EXPECT_EQ(RandomExtensions::NextULong(rng, c.min, c.max, c.inclusive), c.expected) << c.what;
    EXPECT_EQ(rng.next, c.wordsUsed) << c.what;
  }
}

struct SignedCase {
  const char* what;
  int64_t min, max;
  bool inclusive;
  uint64_t word;
  int64_t expected;
};

TEST(RandomExtensionsTest, SignedRangeDraws) {
  constexpr int64_t lo = std::numeric_limits<int64_t>::min();
  constexpr int64_t hi = std::numeric_limits<int64_t>::max();
  // From lo to hi, exclusive, the range is 2^64 - 1, too wide for int64_t; the word 2^63 - 1 added
  // to -2^63 gives -1. The whole inclusive span adds no min: 0x8000000000000001 read as signed is
  // already lo + 1, while adding min would give 1.
  const SignedCase cases[] = {
      {"lowest offset is min", -5, 5, true, 0, -5},
      {"highest offset is max when inclusive", -5, 5, true, 10, 5},
      {"exclusive wraps at max", -5, 5, false, 10, -5},
      {"100 to 101 exclusive is always 100", 100, 101, false, UINT64_MAX, 100},
      {"whole signed span inclusive is the raw word", lo, hi, true, 0x8000000000000001ull, lo + 1},
      {"a range wider than the signed half", lo, hi, false, hi, -1},
  };
  for (const auto& c : cases) {
    ScriptedRng rng{{c.word}};
    EXPECT_EQ(RandomExtensions::NextLong(rng, c.min, c.max, c.inclusive), c.expected) << c.what;
  }
}

TEST(RandomExtensionsTest, ShortFormsUseTheirDefaultMinimum) {
  // One generator serves the three calls, each taking one word, so the 5 reaches the last.
  ScriptedRng rng{{0, 0, 5}};
  EXPECT_EQ(RandomExtensions::NextLong(rng, 10, false), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(RandomExtensions::NextULong(rng, 10, false), 0u);
  EXPECT_EQ(RandomExtensions::NextULong(rng, 10, true), 5u);
}

TEST(RandomExtensionsTest, RawBitsComeFromEightLittleEndianBytes) {
  ByteRng bytes;
  EXPECT_EQ(RandomExtensions::NextULong(bytes), 0x0807060504030201ull);
  // A second call would answer 0, so a result with all bits set shows that one 64-bit word fills
  // all eight bytes.
  ScriptedRng words{{0xFFFFFFFFFFFFFFFFull}};
  EXPECT_EQ(RandomExtensions::NextLong(words), -1);
}

TEST(RandomExtensionsTest, EmptyOrInvertedRangesAreLoggedAndAnswerMin) {
  fc::test::TestWorld world;
  struct Case {
    int64_t min, max;
    bool inclusive;
  };
  for (const Case& c : {Case{7, 7, false}, Case{9, 3, false}, Case{9, 3, true}}) {
    // Cleared each round, so that a message from an earlier range can't satisfy the check below.
    world.log().Clear();
    ScriptedRng rng{{1, 2, 3}};
    EXPECT_EQ(RandomExtensions::NextLong(rng, c.min, c.max, c.inclusive), c.min);
    EXPECT_EQ(rng.next, 0u) << "no draw for a refused range";
    EXPECT_TRUE(world.log().Contains(RandomExtensions::kRangeError));
  }
  ScriptedRng rng{{1}};
  EXPECT_EQ(RandomExtensions::NextULong(rng, 4, 4, false), 4u);
}

TEST(RandomExtensionsTest, RealGeneratorReachesBothEndsAndNothingElse) {
  // The fixed seed makes the run repeatable, and 2000 draws over seven values leave practically no
  // chance of missing one.
  std::mt19937_64 rng(7);
  std::set<int64_t> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(RandomExtensions::NextLong(rng, -3, 3, true));
  EXPECT_EQ(seen, (std::set<int64_t>{-3, -2, -1, 0, 1, 2, 3}));
  seen.clear();
  for (int i = 0; i < 2000; ++i) seen.insert(RandomExtensions::NextLong(rng, -3, 3, false));
  EXPECT_EQ(seen, (std::set<int64_t>{-3, -2, -1, 0, 1, 2}));
}

class ShuffleTest : public ::testing::Test {
 protected:
  fc::test::TestWorld world;  // seeds the engine's random source
  std::vector<int> Numbers() const { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; }
};

TEST_F(ShuffleTest, KeepsTheElementsAndTheSlotsBeforeTheStart) {
  // One round may by chance give back the starting order, so a move is asked for only once over
  // all the rounds.
  bool movedAny = false;
  for (int round = 0; round < 20; ++round) {
    auto list = Numbers();
    MyFunc::Shuffle(list, 3);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 2);
    auto sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Numbers());
    movedAny = movedAny || list != Numbers();
  }
  EXPECT_TRUE(movedAny);
}

TEST_F(ShuffleTest, EveryElementCanReachEverySlot) {
  // Four elements times four slots make 16 pairs. A shuffle that never left an element in its
  // place would stop at 12.
  std::set<std::pair<int, int>> placed;  // (element, slot)
  for (int round = 0; round < 400; ++round) {
    std::vector<int> list{0, 1, 2, 3};
    MyFunc::Shuffle(list, 0);
    for (int slot = 0; slot < 4; ++slot) placed.insert({list[slot], slot});
  }
  EXPECT_EQ(placed.size(), 16u);
}

TEST_F(ShuffleTest, StartAtOrPastTheEndOrNegativeLeavesTheList) {
  for (int start : {10, 11, -1}) {
    auto list = Numbers();
    MyFunc::Shuffle(list, start);
    EXPECT_EQ(list, Numbers()) << start;
  }
  EXPECT_TRUE(world.log().Contains("negative start position -1"));
  std::vector<int> empty;
  MyFunc::Shuffle(empty, 0);
  EXPECT_TRUE(empty.empty());
}

TEST(GetRandomPositionTest, StaysWithinTheDeltasPerAxis) {
  fc::test::TestWorld world;
  const fc::Vec3 origin(10.f, -2.f, 5.f);
  fc::Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 3000; ++i) {
    fc::Vec3 p = MyFunc::GetRandomPosition(origin, 1.f, 0.f, 3.f);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The limits are 10 ± 1 on x and 5 ± 3 on z; a delta of 0 must leave y exactly at -2.
  EXPECT_GE(lo.x, 9.f);
  EXPECT_LE(hi.x, 11.f);
  EXPECT_EQ(lo.y, -2.f);
  EXPECT_EQ(hi.y, -2.f);
  EXPECT_GE(lo.z, 2.f);
  EXPECT_LE(hi.z, 8.f);
  // Spread over the range, not stuck at one side.
  EXPECT_LT(lo.x, 9.1f);
  // Each margin is a twentieth of its axis's width (0.1 of 2, 0.3 of 6), which 3000 even draws
  // would hit about 150 times.
  EXPECT_GT(hi.x, 10.9f);
  EXPECT_LT(lo.z, 2.3f);
  EXPECT_GT(hi.z, 7.7f);
}

}  // namespace
}  // namespace game
