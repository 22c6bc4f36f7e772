// Line breaking and best fit, measured with a fixed-width font: every character 10 px wide.
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

namespace fc::test {
namespace {

float Mono(std::string_view s) { return 10.f * float(s.size()); }

TEST(TextLayout, WrapsAtSpacesToTheWidth) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    float width;
    Lines expected;
  } cases[] = {
      {"Tap me", 100.f, {"Tap me"}},
      {"Level 12 complete", 90.f, {"Level 12", "complete"}},
      {"one two three four", 95.f, {"one two", "three", "four"}},
      {"a\nb c", 1000.f, {"a", "b c"}},
      {"line\r\nnext", 1000.f, {"line", "next"}},
      {"Unbreakableword here", 50.f, {"Unbreakableword", "here"}},  // too long a word stays whole
      {"no limit at all", 0.f, {"no limit at all"}},
      {"", 100.f, {""}},
      {"ends\n", 100.f, {"ends", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, Mono), c.expected) << c.text;
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
  // At size s a character is s/4 px wide and a line s px tall.
  auto measureAt = [](std::string_view t, int s) { return float(t.size()) * float(s) / 4.f; };
  auto lineAt = [](int s) { return float(s); };
  // "Victory" (7 chars) in 140 × 100: 7·s/4 <= 140 → s <= 80.
  EXPECT_EQ(FitFontSize("Victory", 140.f, 100.f, 120, 10, measureAt, lineAt), 80);
  // Already fits: the asked size.
  EXPECT_EQ(FitFontSize("Go", 500.f, 500.f, 60, 10, measureAt, lineAt), 60);
  // Two lines when wrapped: "Big reward" → "Big"/"reward" at width 60: 6·s/4 <= 60, 2·s <= 100.
  EXPECT_EQ(FitFontSize("Big reward", 60.f, 100.f, 100, 10, measureAt, lineAt), 40);
  // Nothing fits: the minimum.
  EXPECT_EQ(FitFontSize("Impossible", 1.f, 1.f, 50, 12, measureAt, lineAt), 12);
  EXPECT_EQ(FitFontSize("x", 1.f, 1.f, 5, 50, measureAt, lineAt), 50) << "min above max wins";
}

}  // namespace
}  // namespace fc::test
