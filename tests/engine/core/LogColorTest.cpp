// The log's colour markup on stderr: ANSI escapes on a terminal, stripped elsewhere.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace fc {
namespace {

TEST(LogColor, MarkupIsRenderedOrStripped) {
  struct Case {
    const char* text;
    const char* plain;
    const char* ansi;
  } cases[] = {
      {"[<color=orange>Analytics</color>] <color=yellow>level_start</color>",
       "[Analytics] level_start", "[\033[38;5;208mAnalytics\033[0m] \033[33mlevel_start\033[0m"},
      {"<color=red>a<color=green>b</color>c</color>", "abc",
       "\033[31ma\033[32mb\033[0m\033[31mc\033[0m"},
      // An unknown colour is stripped; a tag never closed stays as written.
      {"<color=teal>x</color>", "x", "x\033[0m"},
      {"<color=red>open", "<color=red>open", "<color=red>open"},
      {"a </color> b", "a </color> b", "a </color> b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenderColorMarkup(c.text, false), c.plain) << c.text;
    EXPECT_EQ(RenderColorMarkup(c.text, true), c.ansi) << c.text;
  }
}

}  // namespace
}  // namespace fc
