// Linked GL programs kept on disk between runs. A driver that can hand out a linked program as
// bytes (a program binary) takes them back far more cheaply than it compiles the sources: no
// shading-language compiler runs, and the compiler's tables of built-in functions (several MiB
// kept for the whole process once made) are never made at all.
//
// One file per program, named by its key: a hash of everything the binary depends on (the
// driver's vendor, renderer and version strings, both sources and the attribute bindings).
// Each file holds the key again, the driver's binary format and a checksum of the bytes; a
// missing, stale or damaged file, or bytes the driver refuses (an updated driver does), only
// mean the program is compiled from its sources and stored again. Files are written under a
// temporary name and renamed when whole; the folder keeps the newest kMaxFiles.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fc::gl {

struct StoredProgram {
  uint32_t format = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const StoredProgram&) const = default;
};

// A 64-bit hash of the parts, in order (a part boundary counts: {"ab","c"} ≠ {"a","bc"}).
uint64_t ProgramKey(std::initializer_list<std::string_view> parts);

// The file's bytes for `binary` under `key`, and back: nullopt when the bytes are not such a
// file, were stored under another key, or fail their checksum.
std::vector<uint8_t> EncodeProgramFile(uint64_t key, const StoredProgram& binary);
std::optional<StoredProgram> DecodeProgramFile(const std::vector<uint8_t>& file, uint64_t key);

class ProgramCache {
 public:
  static constexpr size_t kMaxFiles = 32;

  // A cache in `folder` (made on the first store).
  explicit ProgramCache(std::string folder) : folder_(std::move(folder)) {}

  std::optional<StoredProgram> Load(uint64_t key) const;
  // Writes the file whole or not at all, then removes the oldest beyond kMaxFiles. False, with a
  // log line the first time, when the folder cannot be written: the run goes on without it.
  bool Store(uint64_t key, const StoredProgram& binary);

  const std::string& folder() const { return folder_; }
  std::string PathOf(uint64_t key) const;

 private:
  std::string folder_;
  bool warned_ = false;
};

}  // namespace fc::gl
