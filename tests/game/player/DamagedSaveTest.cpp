// Damage in the player's save on disk: a database file that cannot be opened, a record that
// cannot be read, a level out of range. What was intact stays, what was damaged is kept aside,
// and the player is told once what was kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "engine/storage/sqlite/StoreRecovery.h"
#include "src/player/DataManager.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using fc::storagetest::ReadFile;
using fc::storagetest::TempDir;
using fc::storagetest::WriteFile;

constexpr const char* kUser = R"({"CurrentLevel":6,"Gem":38,"IsFirstOpen":false})";
constexpr const char* kSetting = R"({"Sound":false})";
constexpr const char* kSave = R"({"Units":{"2":{"level":6,"race":1},"4":{"level":8,"race":0}}})";

class DamagedSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  void TearDown() override { DataManager::ResetForTests(); }

  std::string Db() const { return dir.File("fusecraft.db"); }
  // A database with the three records, then a large row whose pages lie at the end of the file.
  void WriteSave() {
    auto store = fc::SqliteStore::Open(Db());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(
        store->SetMany({{"UserData", kUser}, {"SettingData", kSetting}, {"SaveGameData", kSave}}));
    ASSERT_TRUE(store->Set("ZLog", std::string(64 * 1024, 'z')));
  }  // closing folds the WAL into the file
  std::vector<std::string> Corrupts() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("fusecraft.db.corrupt.", 0) == 0)
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Opens the folder's save as the app does, and loads the records from it.
  DataManager& Start() {
    DataManager::ResetForTests();
    store = fc::OpenRecovering(Db(), &recovery);
    EXPECT_NE(store, nullptr);
    StoreStart start;
    start.replaced = recovery.damaged;
    start.salvaged = recovery.salvaged;
    start.levelCount = [] { return 50; };
    DataManager::Init(store.get(), start);
    return DataManager::Instance();
  }

  fc::test::TestWorld world;  // the clock stands at 2024-03-05T02:00:00Z
  TempDir dir;
  fc::StoreRecovery recovery;
  std::unique_ptr<fc::SqliteStore> store;
};

TEST_F(DamagedSaveTest, ADatabaseThatCannotBeOpenedIsMovedAsideAndWhatCanBeReadIsKept) {
  std::mt19937 random(7);
  std::string noise(20000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)>
        damage;  // the sound file's bytes to the damaged ones
    bool recordsKept;
  };
  const Case cases[] = {
      // The tail of the file is gone: the records' page is still there.
      {"truncated", [](const std::string& b) { return b.substr(0, b.size() / 4); }, true},
      {"not SQLite", [](const std::string&) { return std::string("{\"Gem\":38}\n"); }, false},
      {"random bytes", [&](const std::string&) { return noise; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    WriteSave();
    const std::string damaged = c.damage(ReadFile(Db()));
    WriteFile(Db(), damaged);

    DataManager& dm = Start();
    EXPECT_TRUE(recovery.damaged);
    // Moved, never deleted: byte for byte under its new name.
    ASSERT_EQ(Corrupts(), std::vector<std::string>{"fusecraft.db.corrupt.20240305T020000Z"});
    EXPECT_EQ(recovery.keptAs, dir.File(Corrupts()[0]));
    EXPECT_EQ(ReadFile(recovery.keptAs), damaged);
    if (c.recordsKept) {
      EXPECT_EQ(dm.UserData->Gem(), 38);
      EXPECT_EQ(dm.UserData->CurrentLevel(), 6);
      EXPECT_FALSE(dm.SettingData->Sound());
      EXPECT_EQ(dm.SaveGameData->Units.at(4), UnitEntity(8, Race::Ranger));
      EXPECT_EQ(dm.TakeDamageNotice(),
                "Your saved game was damaged. Kept: your level and gems, your settings, your "
                "board and progress.");
    } else {
      EXPECT_TRUE(recovery.salvaged.empty());
      EXPECT_EQ(dm.UserData->Gem(), 0);
      EXPECT_EQ(dm.TakeDamageNotice(),
                "Your saved game was damaged. Could not be recovered: your level and gems, your "
                "settings, your board and progress.");
    }
    // The new database is a sound one, and takes the game's commits.
    dm.UserData->SetGem(99);
    DataManager::ResetForTests();
    store.reset();
    auto reopened = fc::SqliteStore::Open(Db());
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->GetString("UserData").find(R"("Gem":99)"), std::string::npos);
  }
}

TEST_F(DamagedSaveTest, ASecondDamagedFileNeverOverwritesTheFirstCopy) {
  world.clock().followFrames = false;  // both within the same second
  for (const char* text : {"first", "second"}) {
    WriteFile(Db(), std::string(text) + std::string(5000, '#'));
    Start();
    store.reset();
  }
  const auto names = Corrupts();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(ReadFile(dir.File(names[0])).substr(0, 5), "first");
  EXPECT_EQ(ReadFile(dir.File(names[1])).substr(0, 6), "second");
}

TEST_F(DamagedSaveTest, APathThatCannotBeOpenedAtAllIsNeitherMovedNorReplaced) {
  // A folder where the file should be: nothing of the player's is damaged, nothing is moved.
  fs::create_directories(Db());
  std::string error;
  EXPECT_EQ(fc::OpenRecovering(Db(), &recovery, &error), nullptr);
  EXPECT_FALSE(recovery.damaged);
  EXPECT_TRUE(Corrupts().empty());
  EXPECT_TRUE(fs::is_directory(Db()));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(DamagedSaveTest, AnUnreadableRecordAndALevelOutOfRangeLeaveTheOtherRecordsAlone) {
  struct Case {
    const char* name;
    std::string user;
    int32_t level;
    const char* notice;
  };
  const Case cases[] = {
      {"user record unreadable", "{\"CurrentLevel\":6,\"Gem\":", 0,
       "Your saved game was damaged. Kept: your settings, your board and progress. Could not be "
       "recovered: your level and gems."},
      {"level below 0", R"({"CurrentLevel":-1,"Gem":38})", 0,
       "Your saved game was damaged. Kept: your settings, your board and progress. Partly kept: "
       "your level and gems."},
      {"level past the table", R"({"CurrentLevel":4000,"Gem":38})", 50,
       "Your saved game was damaged. Kept: your settings, your board and progress. Partly kept: "
       "your level and gems."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    WriteSave();
    { fc::SqliteStore::Open(Db())->Set("UserData", c.user); }
    DataManager& dm = Start();
    EXPECT_FALSE(recovery.damaged);
    EXPECT_EQ(dm.UserData->CurrentLevel(), c.level);
    EXPECT_EQ(dm.SaveGameData->Units.size(), 2u);
    EXPECT_FALSE(dm.SettingData->Sound());
    EXPECT_EQ(dm.TakeDamageNotice(), c.notice);
    // The original text is in the database, under its own key.
    bool kept = false;
    for (const auto& key : store->Keys())
      if (key.rfind("UserData.corrupt.", 0) == 0) kept = store->Get(key) == c.user;
    EXPECT_TRUE(kept);
    store.reset();
  }
}

}  // namespace
}  // namespace game
