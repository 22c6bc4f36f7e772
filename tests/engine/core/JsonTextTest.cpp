// Outside JSON texts: the nesting bound and the short prefix quoted in logs and answers.
#include <gtest/gtest.h>

#include "engine/core/JsonText.h"

namespace fc {
namespace {

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseJson, RefusesTextsNestedDeeperThanTheLimit) {
  struct Case {
    std::string text;
    bool parsed;
    const char* error;
  } cases[] = {
      {Nested(kJsonMaxDepth), true, ""},
      {Nested(kJsonMaxDepth + 1), false, "nested deeper than 64 levels"},
      {Nested(50000), false, "nested deeper than 64 levels"},
      {std::string(kJsonMaxDepth + 1, '{'), false, "nested deeper"},  // unclosed counts too
      // Brackets inside strings, escaped quotes included, are text, not nesting.
      {"{\"a\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}", true, ""},
      {"[\"\\\\\"," + Nested(kJsonMaxDepth - 1) + "]", true, ""},
      {"{\"a\":", false, "not JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    nlohmann::json value = ParseJson(c.text, &error);
    EXPECT_EQ(!value.is_discarded(), c.parsed) << c.text.substr(0, 80);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text.substr(0, 80) << ": " << error;
  }
  EXPECT_TRUE(ParseJson(Nested(3), nullptr, 2).is_discarded());
}

TEST(ShortPrefix, CutsLongTextsOnACharacterBoundaryAndSaysHowLong) {
  EXPECT_EQ(ShortPrefix("short", 10), "short");
  EXPECT_EQ(ShortPrefix(std::string(10, 'a'), 10), std::string(10, 'a'));
  EXPECT_EQ(ShortPrefix(std::string(11, 'a'), 10),
            std::string(10, 'a') + "\xE2\x80\xA6 (11 bytes)");
  // "é" is two bytes: a cut inside it backs off to before it.
  EXPECT_EQ(ShortPrefix("abc\xC3\xA9xyz", 4), "abc\xE2\x80\xA6 (8 bytes)");
}

}  // namespace
}  // namespace fc
