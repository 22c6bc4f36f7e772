#include "engine/storage/sqlite/StoreRecovery.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace fc {

namespace {

namespace fs = std::filesystem;

// The journal files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// "20261224T235501Z": the UTC time in the basic ISO form, with no characters that some file
// systems refuse in names.
std::string UtcStamp() {
  const DateTime now = Clock::UtcNow();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(),
                now.Day(), now.Hour(), now.Minute(), now.Second());
  return buffer;
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  if (fs::exists(base, ec)) return true;
  for (const char* suffix : kCompanions)
    if (fs::exists(base + suffix, ec)) return true;
  return false;
}

// Renames the database and its journal files to a name no earlier copy holds. Empty on failure.
std::string MoveAside(const std::string& path, std::string* error) {
  const std::string stem = path + ".corrupt." + UtcStamp();
  std::string target = stem;
  for (int n = 2; AnyExists(target); ++n) target = stem + "." + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    *error = "cannot move '" + path + "' aside: " + ec.message();
    return {};
  }
  for (const char* suffix : kCompanions) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec)
      Log::Warningf("StoreRecovery: cannot move '{}{}' aside: {}", path, suffix, ec.message());
  }
  return target;
}

// Steps `sql` (selecting key, value) and adds every row read before the first error.
void ReadRows(sqlite3* db, const char* sql, std::map<std::string, std::string>& rows) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* key = sqlite3_column_text(statement, 0);
    if (!key) continue;
    const void* value = sqlite3_column_blob(statement, 1);
    const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, 1));
    rows.emplace(std::string(reinterpret_cast<const char*>(key),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 0))),
                 value ? std::string(static_cast<const char*>(value), size) : std::string());
  }
  sqlite3_finalize(statement);
}

// A truncated file still claims its old size in its header, and SQLite refuses to read a file
// shorter than its header says. The copy's header is set to the pages that are really there, so
// the rows on those pages can be read.
void FitHeaderToFile(const std::string& copy) {
  std::FILE* file = std::fopen(copy.c_str(), "r+b");
  if (!file) return;
  unsigned char header[100];
  if (std::fread(header, 1, sizeof header, file) == sizeof header &&
      std::memcmp(header, "SQLite format 3", 16) == 0 && std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    const uint32_t raw = (uint32_t{header[16]} << 8) | header[17];
    const uint32_t pageSize = raw == 1 ? 65536u : raw;
    const uint32_t claimed = (uint32_t{header[28]} << 24) | (uint32_t{header[29]} << 16) |
                             (uint32_t{header[30]} << 8) | header[31];
    if (pageSize >= 512 && size > 0 && claimed > static_cast<uint32_t>(size) / pageSize) {
      const uint32_t pages = static_cast<uint32_t>(size) / pageSize;
      const unsigned char count[4] = {
          static_cast<unsigned char>(pages >> 24), static_cast<unsigned char>(pages >> 16),
          static_cast<unsigned char>(pages >> 8), static_cast<unsigned char>(pages)};
      if (std::fseek(file, 28, SEEK_SET) == 0) std::fwrite(count, 1, sizeof count, file);
    }
  }
  std::fclose(file);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SalvageRows(const std::string& path) {
  // SQLite may write to a database it opens (replaying its journal, checkpointing its WAL); a
  // copy takes those writes, so the kept file stays exactly as it was found.
  const std::string copy = path + ".salvage";
  std::error_code ec;
  auto removeCopy = [&] {
    fs::remove(copy, ec);
    for (const char* suffix : kCompanions) fs::remove(copy + suffix, ec);
  };
  removeCopy();
  fs::copy_file(path, copy, ec);
  if (ec) {
    Log::Warningf("StoreRecovery: cannot copy '{}' to read it: {}", path, ec.message());
    return {};
  }
  if (fs::exists(path + "-wal", ec)) fs::copy_file(path + "-wal", copy + "-wal", ec);
  FitHeaderToFile(copy);

  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // The table's own order first; then from the other end through the key index, which reaches
    // rows beyond a damaged page that stopped the first walk.
    ReadRows(db, "SELECT key, value FROM kv", rows);
    ReadRows(db, "SELECT key, value FROM kv ORDER BY key DESC", rows);
  }
  sqlite3_close(db);
  removeCopy();
  return {rows.begin(), rows.end()};
}

std::unique_ptr<SqliteStore> OpenRecovering(const std::string& path, StoreRecovery* recovery,
                                            std::string* error) {
  StoreRecovery local;
  StoreRecovery& out = recovery ? *recovery : local;
  out = StoreRecovery();
  std::string reason;
  SqliteStore::Failure failure = SqliteStore::Failure::None;
  auto store = SqliteStore::Open(path, &reason, &failure);
  if (store || failure != SqliteStore::Failure::Damaged) {
    if (!store && error) *error = reason;
    return store;
  }
  out.damaged = true;
  out.reason = reason;
  std::string moveError;
  out.keptAs = MoveAside(path, &moveError);
  if (out.keptAs.empty()) {
    // The damaged file cannot be moved; opening a new database over it would destroy it.
    Log::Error("StoreRecovery: " + moveError);
    if (error) *error = reason + "; " + moveError;
    return nullptr;
  }
  Log::Errorf("StoreRecovery: '{}' cannot be opened ({}); moved it to '{}'", path, reason,
              out.keptAs);

  const auto rows = SalvageRows(out.keptAs);
  store = SqliteStore::Open(path, &reason);
  if (!store) {
    if (error) *error = reason;
    return nullptr;
  }
  if (!rows.empty() && !store->SetMany(rows)) {
    Log::Error("StoreRecovery: the rows read from the damaged file could not be written");
    return store;
  }
  for (const auto& row : rows) out.salvaged.push_back(row.first);
  std::string keys;
  for (const auto& key : out.salvaged) keys += (keys.empty() ? "" : ", ") + key;
  Log::Warningf("StoreRecovery: carried {} of its rows into the new database{}{}", rows.size(),
                keys.empty() ? "" : ": ", keys);
  return store;
}

}  // namespace fc
