// The SQLite store's own duties: keeping data across reopen, refusing files it cannot trust
// without touching them, and reporting a failed write as a failure.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/sqlite/SqliteStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace fc {
namespace {

namespace fs = std::filesystem;
using storagetest::LogCapture;
using storagetest::ReadFile;
using storagetest::TempDir;
using storagetest::WriteFile;

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(_dir.ok()); }
  TempDir _dir;
};

TEST_F(SqliteStoreTest, ReopenKeepsWritesOverwritesAndRemovals) {
  const std::string path = _dir.File("store.db");
  {
    auto store = SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Set("UserData", R"({"Gem":1})"));
    ASSERT_TRUE(store->Set("UserData", R"({"Gem":2})"));
    ASSERT_TRUE(store->Set("SettingData", R"({"Sound":true})"));
    ASSERT_TRUE(store->Set("Empty", ""));
    ASSERT_TRUE(store->Set("Gone", "x"));
    ASSERT_TRUE(store->Remove("Gone"));
  }
  auto store = SqliteStore::Open(path);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Get("UserData"), R"({"Gem":2})");
  EXPECT_EQ(store->Get("SettingData"), R"({"Sound":true})");
  EXPECT_EQ(store->Get("Empty"), "");
  EXPECT_FALSE(store->Has("Gone"));
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Empty", "SettingData", "UserData"}));
}

TEST_F(SqliteStoreTest, OpenCreatesMissingFolders) {
  const std::string path = _dir.File("data/fusecraft/deeper/store.db");
  std::string error;
  auto store = SqliteStore::Open(path, &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(store->Set("k", "v"));
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(store->Path(), path);
}

// SQLite is built here to read "file:" names as URIs with options; a relative name that looks
// like one must still be a plain file, or "mode=memory" would silently drop every write.
TEST_F(SqliteStoreTest, RelativeNameIsAFileNeverAUri) {
  struct WorkingDir {
    explicit WorkingDir(const std::string& dir) : before(fs::current_path()) {
      fs::current_path(dir);
    }
    ~WorkingDir() { fs::current_path(before); }
    fs::path before;
  };
  const std::string name = "file:store.db?mode=memory";
  std::unique_ptr<SqliteStore> store;
  {
    WorkingDir inside(_dir.path());
    {
      auto first = SqliteStore::Open(name);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->Path(), (fs::path(_dir.path()) / name).string());
      ASSERT_TRUE(first->Set("k", "kept"));
    }
    store = SqliteStore::Open(name);
  }
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Get("k"), "kept");
  EXPECT_TRUE(fs::is_regular_file(_dir.File(name)));
}

TEST_F(SqliteStoreTest, OpenFailuresReturnNullWithAReasonAndLeaveTheFileAlone) {
  const std::string garbage =
      "this is the player's file, not a database\n" + std::string(4096, 'z');
  WriteFile(_dir.File("garbage.db"), garbage);
  WriteFile(_dir.File("plain-file"), "x");
  fs::create_directories(_dir.File("folder.db"));

  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"empty path", ""},
      {"not a database", _dir.File("garbage.db")},
      {"a folder in place of the file", _dir.File("folder.db")},
      {"a file in place of the folder", _dir.File("plain-file/store.db")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    std::string error;
    EXPECT_EQ(SqliteStore::Open(c.path, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.HasError(error));
    EXPECT_EQ(SqliteStore::Open(c.path), nullptr);  // no error text wanted: still safe
  }
  EXPECT_EQ(ReadFile(_dir.File("garbage.db")), garbage);
  EXPECT_EQ(ReadFile(_dir.File("plain-file")), "x");
}

TEST_F(SqliteStoreTest, DamagedDatabaseIsRefusedAndKept) {
  const std::string path = _dir.File("store.db");
  {
    auto store = SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(store->Set("key" + std::to_string(i), std::string(300, 'a' + i % 26)));
  }  // the last close folds the WAL into the file
  std::string bytes = ReadFile(path);
  const size_t page = 4096;
  ASSERT_GT(bytes.size(), 4 * page);
  // Scribble over the second page, a b-tree page of the table: the header stays valid.
  for (size_t i = page; i < 2 * page; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
  WriteFile(path, bytes);

  std::string error;
  LogCapture log;
  EXPECT_EQ(SqliteStore::Open(path, &error), nullptr);
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_TRUE(log.HasError("damaged"));
  EXPECT_EQ(ReadFile(path), bytes);
}

// Another connection (a second copy of the game on the same folder) holds the write lock: the
// write must say it failed, log why, and leave the stored value as it was.
TEST_F(SqliteStoreTest, BlockedWriteReportsFailureAndKeepsTheOldValue) {
  const std::string path = _dir.File("store.db");
  auto store = SqliteStore::Open(path);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->Set("UserData", "old"));
  store->SetBusyTimeout(0);  // fail at once rather than wait for the lock

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    EXPECT_FALSE(store->Set("UserData", "new"));
    EXPECT_TRUE(log.HasError("cannot write 'UserData'"));
    EXPECT_FALSE(store->Remove("UserData"));
    EXPECT_TRUE(log.HasError("cannot remove 'UserData'"));
    EXPECT_EQ(store->Get("UserData"), "old");  // readers are not blocked in WAL mode
  }
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_EQ(store->Get("UserData"), "old");
  EXPECT_TRUE(store->Set("UserData", "new"));
  EXPECT_EQ(store->Get("UserData"), "new");
}

TEST_F(SqliteStoreTest, UsesWalJournal) {
  const std::string path = _dir.File("store.db");
  auto store = SqliteStore::Open(path);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->Set("k", "v"));
  // The mode is stored in the file, so a second connection sees it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(other);
}

}  // namespace
}  // namespace fc
