// ISO dates and times, with and without an offset, and the printing of what parsed.
#include "engine/core/DateTime.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  std::string error;
  if (auto d = fc::DateTime::Parse(text, &error)) fc::DateTime::Parse(d->ToIsoString());
  if (auto d = fc::DateTime::ParseWithOffset(text, &error)) d->first.ToIsoString();
  return 0;
}
