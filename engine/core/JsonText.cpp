/*
 * Refuses JSON that nests too deeply by counting brackets before the parser builds a value, and
 * shortens outside text for messages without splitting a UTF-8 character.
 */
#include "engine/core/JsonText.h"

namespace fc {

bool JsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character never ends the string
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        // With maxDepth 2, "[[1]]" passes and the third bracket of "[[[" fails at once.
        if (++depth > maxDepth) return false;
        break;
      case ']':
      case '}':
        // Stray closing brackets stop at zero; a negative depth would let that many extra levels
        // through later.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return true;
}

nlohmann::json ParseJson(std::string_view text, std::string* error, int maxDepth) {
  if (!JsonDepthWithin(text, maxDepth)) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() && error) *error = "not JSON";
  return value;
}

size_t Utf8PrefixLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t cut = maxBytes;
  // Back off to the start of a UTF-8 sequence (continuation bytes are 10xxxxxx) so the prefix
  // stays valid text.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // text[cut] is the first byte left out. For "aé" (3 bytes) and maxBytes 2 it is a continuation
  // byte, so cut drops to 1 and only "a" is kept.
  return cut;
}

std::string ShortPrefix(std::string_view text, size_t maxBytes) {
  const size_t cut = Utf8PrefixLength(text, maxBytes);
  if (cut == text.size()) return std::string(text);
  return std::string(text.substr(0, cut)) + "\xE2\x80\xA6 (" + std::to_string(text.size()) +
         " bytes)";
}

}  // namespace fc
