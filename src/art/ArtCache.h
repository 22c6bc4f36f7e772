// Generated art kept on disk between runs: each entry is the output of one generator (a list of
// floats, like a synthesized sound), stored under its name and a key that hashes everything the
// output depends on: the generator's inputs, its version and the build of the program. An entry
// is used only when its key matches and its checksum holds; a missing, stale or damaged entry is
// made again and rewritten. The folder is bounded in size: the oldest entries go first.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::art {

class ArtCache {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 32ull << 20;

  // A cache in `folder` (made on the first store) holding at most `maxBytes` of entries.
  explicit ArtCache(std::string folder, uint64_t maxBytes = kDefaultMaxBytes);

  // The floats stored for `name` under `key`; nullopt when there is none, when it was made
  // under another key, or when the file is damaged.
  std::optional<std::vector<float>> Load(const std::string& name, uint64_t key) const;
  // Writes the entry (whole or not at all), then removes the oldest entries beyond the bound.
  // False, with a log line, when the folder cannot be written: the run goes on without it.
  bool Store(const std::string& name, uint64_t key, const std::vector<float>& data);
  // The stored entry, else `make()`'s output, stored for the next run.
  std::vector<float> GetOrMake(const std::string& name, uint64_t key,
                               const std::function<std::vector<float>()>& make);

  const std::string& folder() const { return folder_; }
  // The file an entry of that name lives in.
  std::string PathOf(const std::string& name) const;

 private:
  void Evict(const std::string& keep);

  std::string folder_;
  uint64_t maxBytes_;
  bool warned_ = false;
};

// A 64-bit hash of the parts, in order (a part boundary counts: {"ab","c"} ≠ {"a","bc"}).
uint64_t ArtKey(std::initializer_list<std::string_view> parts);

// Identifies the running program's build (its linker build id, else its size and time): any
// change of the code that generates art gives new keys, so no entry outlives the code that made
// it.
std::string BuildIdentity();

}  // namespace game::art
