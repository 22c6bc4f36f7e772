// The key-value store on disk: one SQLite database file holding the table
// kv(key TEXT PRIMARY KEY, value BLOB NOT NULL). Every write is its own transaction, so a write
// either lands whole or not at all, even when the process is killed in the middle of it.
#pragma once

#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fc {

class SqliteStore : public KeyValueStore {
 public:
  // Why Open failed: the file could not be reached (no folder, no permission, read-only, locked
  // by another process), or the file was reached and is not a sound database (not SQLite at all,
  // truncated, damaged pages). Only the second says anything about the file's contents.
  enum class Failure { None, Unavailable, Damaged };

  // How long a write waits for another connection (a second copy of the game on the same data
  // folder) to finish before it gives up and reports failure. Kept short: the game writes on the
  // main thread, and a long wait would freeze a frame.
  static constexpr int kDefaultBusyTimeoutMs = 2000;

  // Opens or creates the database at `path`, creating its folder when needed. On failure (the
  // folder cannot be made, the file cannot be opened or written, the file is not a database or is
  // damaged) returns null, logs the reason and, if `error` is given, puts the reason there. A file
  // that fails to open is left untouched: it holds the player's data and the caller decides.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error = nullptr,
                                           Failure* failure = nullptr);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool Has(const std::string& key) override;
  std::optional<std::string> Get(const std::string& key) override;
  bool Set(const std::string& key, const std::string& value) override;
  bool SetMany(const Batch& entries) override;
  bool Remove(const std::string& key) override;
  std::vector<std::string> Keys() override;

  void SetBusyTimeout(int milliseconds);
  // The absolute path of the database file.
  const std::string& Path() const { return _path; }

 private:
  SqliteStore() = default;
  bool Exec(const char* sql);
  bool Prepare(const char* sql, sqlite3_stmt** statement, std::string* error);
  void LogFailure(const char* what, const std::string& key) const;

  std::string _path;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _hasStatement = nullptr;
  sqlite3_stmt* _getStatement = nullptr;
  sqlite3_stmt* _setStatement = nullptr;
  sqlite3_stmt* _removeStatement = nullptr;
  sqlite3_stmt* _keysStatement = nullptr;
};

}  // namespace fc
