// The player's persistent preferences: string values (arbitrary bytes, usually JSON texts) by
// string keys. Backed by SQLite on disk (sqlite/SqliteStore.h) or by memory in tests
// (MemoryStore.h).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fc {

// Every backend behaves the same way, so a test against MemoryStore holds for SqliteStore too:
// - Nothing throws. A failure is logged through Log::Error and answered with false / an empty
//   result; a failed Set or Remove leaves the stored value as it was.
// - Keys are any bytes except NUL: a key holding a NUL byte is refused (logged) by every
//   operation. SQLite leaves comparisons of text with embedded NULs undefined, and a preference
//   key is a fixed name, so such a key can only be a bug upstream.
// - Remove succeeds when the key is absent afterwards, whether or not it existed before; false
//   means the store could not remove it.
// - Keys() lists the keys in ascending byte order.
// A store is used from one thread at a time (the main thread in the game).
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual bool Has(const std::string& key) = 0;
  virtual std::optional<std::string> Get(const std::string& key) = 0;
  virtual bool Set(const std::string& key, const std::string& value) = 0;
  // Writes every entry in one transaction: afterwards, and after a kill at any instant during
  // the call, the store holds either all of the new values or none of them. A failure (any
  // entry refused or not written) leaves every stored value as it was. An empty batch succeeds.
  using Batch = std::vector<std::pair<std::string, std::string>>;
  virtual bool SetMany(const Batch& entries) = 0;
  virtual bool Remove(const std::string& key) = 0;
  virtual std::vector<std::string> Keys() = 0;

  // The stored value, or `fallback` when the key is absent (or could not be read).
  std::string GetString(const std::string& key, const std::string& fallback = std::string());

 protected:
  // True when `key` may be stored; otherwise logs why `operation` refused it.
  static bool CheckKey(const std::string& key, const char* operation);
};

}  // namespace fc
