// The compact gem-amount text: the listed results, float rounding, negative and huge amounts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "src/util/MyFunc.h"

namespace game {
namespace {

struct MoneyCase {
  int64_t number;
  const char* text;
};

// Readable test names in the runner's output: the amount itself.
void PrintTo(const MoneyCase& c, std::ostream* os) { *os << c.number; }

class FormatMoneyTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(FormatMoneyTest, GivesTheCompactText) {
  EXPECT_EQ(MyFunc::FormatMoney(GetParam().number), GetParam().text) << GetParam().number;
}

INSTANTIATE_TEST_SUITE_P(
    ListedResults, FormatMoneyTest,
    ::testing::Values(MoneyCase{0, "0"}, MoneyCase{999, "999"}, MoneyCase{1000, "1.0K"},
                      MoneyCase{1099, "1.0K"}, MoneyCase{1250, "1.2K"},
                      // 1.3f × 10 rounds to exactly 13 in float; in double it would read 1.2K.
                      MoneyCase{1300, "1.3K"}, MoneyCase{1999, "1.9K"}, MoneyCase{12345, "12.3K"},
                      MoneyCase{100000, "100.0K"}, MoneyCase{999999, "999.9K"},
                      MoneyCase{1000000, "1.0M"}, MoneyCase{1234567, "1.2M"},
                      // The float conversion rounds it up to one billion.
                      MoneyCase{999999999, "1.0B"}, MoneyCase{1500000000, "1.5B"},
                      MoneyCase{-1500, "-1.5K"}, MoneyCase{-999, "-999"},
                      MoneyCase{5000000000000, "5,000.0B"}));

INSTANTIATE_TEST_SUITE_P(
    Edges, FormatMoneyTest,
    ::testing::Values(MoneyCase{-1000, "-1.0K"}, MoneyCase{-1, "-1"},
                      // Truncated toward zero, not rounded, on both sides.
                      MoneyCase{-1999, "-1.9K"},
                      // As with 999999999: the float quotient rounds up to a thousand.
                      MoneyCase{999999999999, "1,000.0B"}, MoneyCase{1234567890123, "1,234.5B"},
                      // Past the 32-bit range of the truncated value: no wrap-around.
                      MoneyCase{std::numeric_limits<int64_t>::max(), "9,223,371,776.0B"},
                      MoneyCase{std::numeric_limits<int64_t>::min(), "-9,223,371,776.0B"}));

TEST(MyFuncTest, AbbrevationsAreTheThreeThresholdsInOrder) {
  const auto& a = MyFunc::abbrevations();
  ASSERT_EQ(a.size(), 3u);
  auto it = a.begin();
  EXPECT_EQ(it->first, 1000);
  EXPECT_EQ(it->second, "K");
  ++it;
  EXPECT_EQ(it->first, 1000000);
  EXPECT_EQ(it->second, "M");
  ++it;
  EXPECT_EQ(it->first, 1000000000);
  EXPECT_EQ(it->second, "B");
}

}  // namespace
}  // namespace game
