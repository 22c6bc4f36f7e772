// Opening the player's database so that a damaged file never costs more than it must: the file is
// moved aside (never deleted, never overwritten), whatever rows can still be read from it are
// carried into a new database at the same path, and the caller learns what happened.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/sqlite/SqliteStore.h"

namespace fc {

struct StoreRecovery {
  bool damaged = false;               // the file at the path could not be opened as a database
  std::string reason;                 // why, as SQLite said it
  std::string keptAs;                 // where the damaged file was moved; empty when not moved
  std::vector<std::string> salvaged;  // keys read from the damaged file into the new database
};

// Opens the database at `path` like SqliteStore::Open. When the file is there but is not a sound
// database (not SQLite, truncated, damaged pages), it and its journal files are renamed to
// "<path>.corrupt.<UTC time>" (a numbered suffix when that name is taken), the rows a copy of it
// still gives are read, and a new database is opened at `path` holding them. Null when no
// database can be opened at all (the reason in `error`); a file that is merely unreachable
// (read-only, locked, no permission) is never moved.
std::unique_ptr<SqliteStore> OpenRecovering(const std::string& path, StoreRecovery* recovery,
                                            std::string* error = nullptr);

// The rows that can still be read from the database file at `path`, by key, read from a
// temporary copy so the file itself is not touched. Empty when nothing can be read.
std::vector<std::pair<std::string, std::string>> SalvageRows(const std::string& path);

}  // namespace fc
