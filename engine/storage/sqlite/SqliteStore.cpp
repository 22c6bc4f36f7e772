#include "engine/storage/sqlite/SqliteStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fc {

namespace {

// Resets a statement when a call leaves, whatever way it leaves, so the next call finds it ready
// and no bound key or value outlives the call (they are bound without copying).
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
  ~StatementUse() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* _statement;
};

bool BindKey(sqlite3_stmt* statement, const std::string& key) {
  return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
         SQLITE_OK;
}

bool BindValue(sqlite3_stmt* statement, const std::string& value) {
  // A null data pointer would bind SQL NULL, which the NOT NULL column refuses; an empty value
  // is an empty blob.
  if (value.empty()) return sqlite3_bind_zeroblob(statement, 2, 0) == SQLITE_OK;
  return sqlite3_bind_blob64(statement, 2, value.data(), value.size(), SQLITE_STATIC) == SQLITE_OK;
}

// Runs a one-row pragma and hands back its text (empty when it returns no row).
bool PragmaText(sqlite3* db, const char* sql, std::string* result) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    result->assign(text ? reinterpret_cast<const char*>(text) : "",
                   static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  } else {
    result->clear();
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Result codes that speak of the file's contents rather than of reaching it.
bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error,
                                               Failure* failure) {
  if (failure) *failure = Failure::None;
  auto failAs = [&](Failure kind, const std::string& reason) -> std::unique_ptr<SqliteStore> {
    Log::Error("SqliteStore: " + reason);
    if (error) *error = reason;
    if (failure) *failure = kind;
    return nullptr;
  };
  auto fail = [&](const std::string& reason) { return failAs(Failure::Unavailable, reason); };
  if (path.empty()) return fail("no database path given");
  if (path.find('\0') != std::string::npos) return fail("database path holds a NUL byte");

  // SQLite here is built to read "file:..." names as URIs with options; an absolute path always
  // begins with '/', so a folder name from the command line is never taken for one.
  std::error_code ec;
  // In normal form: SQLite refuses names such as "/../tmp/x/store.db".
  std::filesystem::path file = std::filesystem::absolute(path, ec).lexically_normal();
  if (ec) return fail("cannot resolve '" + path + "': " + ec.message());
  const std::string where = file.string();
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail("cannot create the folder of '" + where + "': " + ec.message());
  }

  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->_path = where;
  // A symbolic link in place of the file is refused, never followed.
  int rc =
      sqlite3_open_v2(where.c_str(), &store->_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  sqlite3* db = store->_db;
  if (rc != SQLITE_OK) {
    return fail("cannot open '" + where + "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  }
  sqlite3_extended_result_codes(db, 1);
  // SQLite quietly falls back to read-only for a write-protected file; every later write would
  // then fail, so refuse it here where the caller can still choose what to do.
  if (sqlite3_db_readonly(db, "main") == 1) return fail("'" + where + "' is read-only");
  sqlite3_busy_timeout(db, kDefaultBusyTimeoutMs);

  // The first statement reads the header: this is where a file that is not a database fails.
  // A failure from here on names the file's contents when SQLite says so.
  auto failHere = [&](const std::string& reason) {
    return failAs(IsDamage(sqlite3_extended_errcode(db)) ? Failure::Damaged : Failure::Unavailable,
                  reason);
  };
  std::string mode;
  if (!PragmaText(db, "PRAGMA journal_mode=WAL", &mode))
    return failHere("cannot open '" + where + "': " + sqlite3_errmsg(db));

  // A damaged page would otherwise surface later as a lost or failed write in the middle of play.
  // The player's database is a few records, so the check costs next to nothing at start.
  std::string check;
  if (!PragmaText(db, "PRAGMA quick_check(1)", &check)) {
    // Reading the pages to check them can also fail for want of memory or an I/O error.
    if (!IsDamage(sqlite3_extended_errcode(db)))
      return fail("cannot check '" + where + "': " + sqlite3_errmsg(db));
    return failAs(Failure::Damaged, "'" + where + "' is damaged: " + sqlite3_errmsg(db));
  }
  if (check != "ok") return failAs(Failure::Damaged, "'" + where + "' is damaged: " + check);

  // In WAL mode a commit has appended the transaction to the -wal file before it returns; a
  // killed process leaves that in the operating system's cache, and the next open replays it.
  // So synchronous=NORMAL keeps every completed write through a process kill and costs no fsync
  // per write; only an operating-system crash or power cut can take back the last commits, and
  // even then the database stays whole. Without WAL (a file system without shared memory)
  // commits go to the main file through the rollback journal, and FULL keeps that as safe.
  const bool wal = mode == "wal";
  if (!wal)
    Log::Warningf("SqliteStore: '{}' runs in journal mode '{}' instead of WAL", where, mode);
  std::string ignored;
  if (!PragmaText(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", &ignored))
    return failHere("cannot configure '" + where + "': " + sqlite3_errmsg(db));

  char* message = nullptr;
  rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value BLOB NOT NULL)",
                    nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return failHere("cannot create the table in '" + where + "': " + reason);
  }

  std::string reason;
  if (!store->Prepare("SELECT 1 FROM kv WHERE key = ?1", &store->_hasStatement, &reason) ||
      !store->Prepare("SELECT value FROM kv WHERE key = ?1", &store->_getStatement, &reason) ||
      !store->Prepare("INSERT INTO kv(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      &store->_setStatement, &reason) ||
      !store->Prepare("DELETE FROM kv WHERE key = ?1", &store->_removeStatement, &reason) ||
      !store->Prepare("SELECT key FROM kv ORDER BY key", &store->_keysStatement, &reason))
    return failHere("cannot prepare the statements of '" + where + "': " + reason);
  return store;
}

SqliteStore::~SqliteStore() {
  for (sqlite3_stmt* statement :
       {_hasStatement, _getStatement, _setStatement, _removeStatement, _keysStatement})
    sqlite3_finalize(statement);  // a no-op on null
  // The last connection to close folds the WAL back into the database file.
  if (_db) sqlite3_close(_db);
}

bool SqliteStore::Prepare(const char* sql, sqlite3_stmt** statement, std::string* error) {
  if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK)
    return true;
  *error = sqlite3_errmsg(_db);
  return false;
}

void SqliteStore::LogFailure(const char* what, const std::string& key) const {
  Log::Errorf("SqliteStore: cannot {} '{}' in '{}': {}", what, key, _path, sqlite3_errmsg(_db));
}

void SqliteStore::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(_db, milliseconds); }

bool SqliteStore::Has(const std::string& key) {
  if (!CheckKey(key, "Has")) return false;
  StatementUse use(_hasStatement);
  if (!BindKey(_hasStatement, key)) {
    LogFailure("look up", key);
    return false;
  }
  int rc = sqlite3_step(_hasStatement);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) LogFailure("look up", key);
  return false;
}

std::optional<std::string> SqliteStore::Get(const std::string& key) {
  if (!CheckKey(key, "Get")) return std::nullopt;
  StatementUse use(_getStatement);
  if (!BindKey(_getStatement, key)) {
    LogFailure("read", key);
    return std::nullopt;
  }
  int rc = sqlite3_step(_getStatement);
  if (rc == SQLITE_ROW) {
    // A zero-length blob comes back as a null pointer.
    const void* data = sqlite3_column_blob(_getStatement, 0);
    auto size = static_cast<size_t>(sqlite3_column_bytes(_getStatement, 0));
    if (!data) return std::string();
    return std::string(static_cast<const char*>(data), size);
  }
  if (rc != SQLITE_DONE) LogFailure("read", key);
  return std::nullopt;
}

bool SqliteStore::Set(const std::string& key, const std::string& value) {
  if (!CheckKey(key, "Set")) return false;
  StatementUse use(_setStatement);
  // One statement in autocommit mode is one transaction: the old value stays until the new one
  // is committed whole.
  if (!BindKey(_setStatement, key) || !BindValue(_setStatement, value) ||
      sqlite3_step(_setStatement) != SQLITE_DONE) {
    LogFailure("write", key);
    return false;
  }
  return true;
}

bool SqliteStore::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  Log::Errorf("SqliteStore: '{}' failed in '{}': {}", sql, _path,
              message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return false;
}

bool SqliteStore::SetMany(const Batch& entries) {
  if (entries.empty()) return true;
  for (const auto& entry : entries)
    if (!CheckKey(entry.first, "SetMany")) return false;
  if (entries.size() == 1) return Set(entries[0].first, entries[0].second);
  // IMMEDIATE takes the write lock at the start, so a busy database fails here, before anything
  // was written, rather than at the commit.
  if (!Exec("BEGIN IMMEDIATE")) return false;
  for (const auto& [key, value] : entries) {
    StatementUse use(_setStatement);
    if (!BindKey(_setStatement, key) || !BindValue(_setStatement, value) ||
        sqlite3_step(_setStatement) != SQLITE_DONE) {
      LogFailure("write", key);
      Exec("ROLLBACK");
      return false;
    }
  }
  if (Exec("COMMIT")) return true;
  // A failed COMMIT may leave the transaction open (SQLITE_BUSY) or already rolled back (I/O
  // error, full disk); either way nothing of it is kept.
  if (!sqlite3_get_autocommit(_db)) Exec("ROLLBACK");
  return false;
}

bool SqliteStore::Remove(const std::string& key) {
  if (!CheckKey(key, "Remove")) return false;
  StatementUse use(_removeStatement);
  if (!BindKey(_removeStatement, key) || sqlite3_step(_removeStatement) != SQLITE_DONE) {
    LogFailure("remove", key);
    return false;
  }
  return true;
}

std::vector<std::string> SqliteStore::Keys() {
  std::vector<std::string> keys;
  StatementUse use(_keysStatement);
  int rc;
  while ((rc = sqlite3_step(_keysStatement)) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(_keysStatement, 0);
    auto size = static_cast<size_t>(sqlite3_column_bytes(_keysStatement, 0));
    keys.emplace_back(text ? reinterpret_cast<const char*>(text) : "", size);
  }
  if (rc != SQLITE_DONE) {
    Log::Errorf("SqliteStore: cannot list the keys of '{}': {}", _path, sqlite3_errmsg(_db));
    return {};
  }
  return keys;
}

}  // namespace fc
