#include "src/util/MyFunc.h"

#include <charconv>
#include <cmath>

namespace game {

const std::map<int64_t, std::string>& MyFunc::abbrevations() {
  static const std::map<int64_t, std::string> thresholds{
      {1000, "K"}, {1000000, "M"}, {1000000000, "B"}};
  return thresholds;
}

namespace {

// Writes `value` (already a multiple of a tenth, as far as a float can hold one) with one decimal
// and comma grouping into `out`; returns the length.
size_t FormatOneDecimalGrouped(float value, char* out, size_t capacity) {
  char plain[64];
  // to_chars rounds the float's exact value to one decimal (the value came from an integer
  // divided by ten, so this gives back that integer's digits), and unlike printf it never uses
  // the process locale's decimal point.
  const auto [end, ec] =
      std::to_chars(plain, plain + sizeof plain - 1, value, std::chars_format::fixed, 1);
  if (ec != std::errc()) return 0;
  *end = '\0';
  const char* digits = plain;
  size_t len = 0;
  if (*digits == '-') {
    out[len++] = '-';
    ++digits;
  }
  const char* dot = digits;
  while (*dot && *dot != '.') ++dot;
  const size_t intDigits = static_cast<size_t>(dot - digits);
  for (size_t i = 0; i < intDigits; ++i) {
    if (i > 0 && (intDigits - i) % 3 == 0 && len < capacity) out[len++] = ',';
    if (len < capacity) out[len++] = digits[i];
  }
  for (const char* p = dot; *p && len < capacity; ++p) out[len++] = *p;
  return len;
}

}  // namespace

std::string MyFunc::FormatMoney(int64_t number) {
  // Every step is rounded to a 32-bit float on purpose; see the header.
  const float f = static_cast<float>(number);
  const auto& thresholds = abbrevations();
  for (auto it = thresholds.rbegin(); it != thresholds.rend(); ++it) {
    const float threshold = static_cast<float>(it->first);
    if (std::fabs(f) < threshold) continue;
    const float quotient = f / threshold;
    const float y = quotient * 10.f;
    // Truncation in float: amounts past the 32-bit integer range (a trillion gems and more)
    // must not wrap the way an integer cast would.
    const float t = std::trunc(y) / 10.f;
    char buffer[80];
    size_t len = FormatOneDecimalGrouped(t, buffer, sizeof buffer - 4);
    for (char c : it->second) buffer[len++] = c;
    return std::string(buffer, len);
  }
  return std::to_string(number);
}

fc::Vec3 MyFunc::GetRandomPosition(const fc::Vec3& position, float deltaX, float deltaY,
                                   float deltaZ) {
  const float x = fc::Random::Range(-deltaX, deltaX);
  const float y = fc::Random::Range(-deltaY, deltaY);
  const float z = fc::Random::Range(-deltaZ, deltaZ);
  return position + fc::Vec3(x, y, z);
}

}  // namespace game
