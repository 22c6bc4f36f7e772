// What every harness shares: the input as text, and the entry point libFuzzer calls (and the
// corpus runner of the ordinary tests calls for each file of a corpus).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {
inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
}  // namespace fuzz
