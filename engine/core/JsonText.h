// JSON texts from outside the program (tables, configuration, records, command lines, server
// answers): parsed with a bound on nesting, so a hostile text cannot exhaust the stack of the
// code that walks, copies or prints the value afterwards.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fc {

// Deep enough for every table, record and command the game knows (they nest a handful of
// levels); shallow enough that any recursive walk over the value stays far from the stack's end.
inline constexpr int kJsonMaxDepth = 64;

// True when no array or object in the text nests deeper than `maxDepth` (brackets inside strings
// do not count). Says nothing about whether the text is otherwise valid JSON.
bool JsonDepthWithin(std::string_view text, int maxDepth = kJsonMaxDepth);

// Parses without exceptions. A malformed text, or one nested deeper than `maxDepth`, gives a
// discarded value (`is_discarded()`), and `error` (when given) says which.
nlohmann::json ParseJson(std::string_view text, std::string* error = nullptr,
                         int maxDepth = kJsonMaxDepth);

// A text from outside as it may appear in a log line or an error answer: at most `maxBytes`
// bytes of it (cut on a character boundary), followed by "… (N bytes)" when it was longer.
std::string ShortPrefix(std::string_view text, size_t maxBytes = 200);
// The length of the longest prefix of `text` of at most `maxBytes` that ends on a whole UTF-8
// character (all of it when it fits).
size_t Utf8PrefixLength(std::string_view text, size_t maxBytes);

}  // namespace fc
