// The table validator on a custom table text, against the shipped assets.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "src/data/Validator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scratch file per process, rewritten for every input.
  static const std::string path = [] {
    char name[] = "/tmp/fusecraft-fuzz-validator-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::atexit([] { std::remove(path.c_str()); });
    return std::string(name);
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  game::ValidateTables(FUSECRAFT_ASSET_DIR, {path});
  return 0;
}
