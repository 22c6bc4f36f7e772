// Turns one cell's text into a value of its column's type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/data/rsd/RSDValue.h"

namespace game {

class IRSDConverter {
 public:
  virtual ~IRSDConverter() = default;
  virtual RSDValue Convert(const std::string& value, const RSDType& type) = 0;
};

// Empty text gives the type's default; strings stay unchanged; lists split at every ","; numbers,
// booleans and enumerations are parsed, and a text that does not parse gives the default.
class RSDConverterDefault : public IRSDConverter {
 public:
  RSDValue Convert(const std::string& value, const RSDType& type) override;

  // The value a member of that type has when no cell could be read.
  static RSDValue DefaultOf(const RSDType& type);
};

// Decimal integer text as the platform reads it: surrounding white space and one leading sign
// allowed, no separators, no decimals, no overflow.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

}  // namespace game
