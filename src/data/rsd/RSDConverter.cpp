/*
 * Turns a cell's text into a typed value by switching on the kind of the column's type. Convert
 * sends numbers and booleans to parse helpers that accept a text whole or not at all, and replaces
 * a refusal with the value from DefaultOf. A list calls Convert again for each piece, so its
 * elements follow the same rules as single cells. Nothing is kept between calls.
 */
#include "src/data/rsd/RSDConverter.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/Log.h"

namespace game {

namespace {

std::string_view Trim(std::string_view s) {
  // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

template <class I>
std::optional<I> ParseInteger(std::string_view text) {
  std::string_view s = Trim(text);
  // from_chars takes a minus but not a plus; a plus followed by another sign is not a number.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  I value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  // Both checks are needed: "12.5" parses as 12 but stops at the dot, and 2147483648 as int32_t
  // reports out of range.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  F value{};
  auto [end, ec] =
      std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  std::string lower;
  for (char c : Trim(text)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }

RSDValue RSDConverterDefault::DefaultOf(const RSDType& type) {
  switch (type.kind) {
    case RSDKind::Int32: return int32_t{0};
    case RSDKind::Int64: return int64_t{0};
    case RSDKind::Float: return 0.0f;
    case RSDKind::Double: return 0.0;
    case RSDKind::Bool: return false;
    case RSDKind::String: return std::string();
    // Enumerations use int64_t because Store reads only that alternative into an enum member.
    case RSDKind::Enum: return int64_t{0};
    case RSDKind::List: return std::vector<RSDValue>{};
    case RSDKind::Other: return RSDValue();
  }
  return RSDValue();
}

RSDValue RSDConverterDefault::Convert(const std::string& value, const RSDType& type) {
  // Comes before the switch, so an empty list cell gives an empty list, not a list with one
  // default element.
  if (value.empty()) return DefaultOf(type);
  switch (type.kind) {
    case RSDKind::String: return value;
    case RSDKind::List: {
      std::vector<RSDValue> items;
      const RSDType element = type.element ? *type.element : RSDType::String();
      size_t start = 0;
      for (;;) {
        size_t comma = value.find(',', start);
        // At the last piece comma is npos, and substr clamps the huge count to the rest. With
        // Int32 elements "1,,3" gives 1, 0, 3, and "1,2," ends with an extra 0.
        items.push_back(Convert(value.substr(start, comma - start), element));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return items;
    }
    case RSDKind::Int32:
      if (auto v = ParseInt32(value)) return *v;
      return DefaultOf(type);
    case RSDKind::Int64:
      if (auto v = ParseInt64(value)) return *v;
      return DefaultOf(type);
    case RSDKind::Float:
      if (auto v = ParseFloating<float>(value)) return *v;
      return DefaultOf(type);
    case RSDKind::Double:
      if (auto v = ParseFloating<double>(value)) return *v;
      return DefaultOf(type);
    case RSDKind::Bool:
      if (auto v = ParseBool(value)) return *v;
      return DefaultOf(type);
    case RSDKind::Enum: {
      // Member names match exactly, like the platform's enumeration reader, which also takes
      // the member's number.
      std::string_view s = Trim(value);
      // Names are tried before numbers. A number is accepted even if no member has it, so "7"
      // gives 7 in a three-member enumeration.
      for (const auto& [name, number] : type.members)
        if (s == name) return number;
      if (auto v = ParseInt64(value)) return *v;
      return DefaultOf(type);
    }
    case RSDKind::Other: break;
  }
  // Only non-empty cells of kind Other get here; the empty value returned leaves the member as
  // constructed.
  fc::Log::Warning("[RSDConverter] ConvertValue : Failed to find converter for '" + type.name +
                   "'");
  return DefaultOf(type);
}

}  // namespace game
