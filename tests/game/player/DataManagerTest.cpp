// The data manager: first start, notify-on-assign writes, listener lists, restarts, and what it
// does with stored records that are damaged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/MemoryStore.h"
#include "src/player/DataManager.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Compared with the stored text as a whole, so the order of the members counts as much as their
// values. A new member or another starting value in the record changes this text too.
constexpr const char* kFreshUser =
    R"({"CurrentLevel":0,"Gem":0,"Key":0,"IsFirstOpen":true,"ReceiveFirstOpenGem":false,)"
    R"("IsFirstTimePlaying":true,"IsShowIntro":false,"IsAcceptGDPR":false,"WaitAcceptGDPR":true,)"
    R"("IsReceiveFreeSkin":false})";
constexpr const char* kFreshSetting =
    R"({"HasRate":false,"Sound":true,"Music":true,"Notification":true,"Vibration":false})";

// Counts writes per key, so a test sees every write, also of an unchanged text, and the keys of
// each batch.
class CountingStore : public fc::MemoryStore {
 public:
  // The key is noted before the base class is called, so a write counts whatever the base class
  // returns.
  bool Set(const std::string& key, const std::string& value) override {
    writes.push_back(key);
    return MemoryStore::Set(key, value);
  }
  bool SetMany(const Batch& entries) override {
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.first);
    // A batch without entries would still add an empty list here. An empty `batches` therefore
    // proves that SetMany was not called at all.
    batches.push_back(keys);
    return MemoryStore::SetMany(entries);
  }
  std::vector<std::string> writes;
  std::vector<std::vector<std::string>> batches;
};

// A store whose writes fail while `failing` is set, as on a full disk; reads still work.
class FailingStore : public fc::MemoryStore {
 public:
  bool Set(const std::string& key, const std::string& value) override {
    ++attempts;
    // While `failing` is set, the && stops before the base class is reached, so the text stored
    // earlier stays readable.
    return !failing && MemoryStore::Set(key, value);
  }
  bool SetMany(const Batch& entries) override {
    // One batch counts as one attempt, however many records it carries.
    ++attempts;
    if (failing) return false;
    // The qualified call goes past the override above. Through the override, a batch of three
    // would count four attempts instead of one.
    for (const auto& [key, value] : entries) MemoryStore::Set(key, value);
    return true;
  }
  bool failing = false;
  int attempts = 0;
};

// Each test starts with a manager already set up over an empty store. `Restart` then plays the
// next app start: the manager is made anew while `store` and `world` stay, so stored texts,
// backups and log lines carry over from one start to the next.
class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  // The manager was given a pointer to `store`, so it has to go first. The fixture's members are
  // destroyed only after TearDown has run.
  void TearDown() override { DataManager::ResetForTests(); }
  // A new app start over the same store.
  DataManager& Restart() {
    // The reset ends the previous manager, so a reference taken before a restart must not be used
    // after it. Tests go on with the reference returned here, or ask Instance() again.
    DataManager::ResetForTests();
    DataManager::Init(&store);
    return DataManager::Instance();
  }
  // Finds the copies set aside for one record by their prefix:
  // "UserData.corrupt.2024-03-05T02:00:00Z" belongs to "UserData", while the live key "UserData"
  // itself lacks the ".corrupt." part and is left out.
  std::vector<std::string> BackupKeys(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& k : store.Keys())
      if (k.rfind(key + ".corrupt.", 0) == 0) out.push_back(k);
    return out;
  }
  // Declared before the store, so it is built first and destroyed last.
  fc::test::TestWorld world;
  CountingStore store;
};

TEST_F(DataManagerTest, FirstStartWritesTheThreeFreshRecords) {
  EXPECT_EQ(store.Get("UserData"), kFreshUser);
  EXPECT_EQ(store.Get("SettingData"), kFreshSetting);
  EXPECT_EQ(store.Get("SaveGameData"), SaveGameData().ToJson());
  // Exactly one write for each record, in this order. A second write of the same record during the
  // start would show up here as a fourth entry.
  EXPECT_EQ(store.writes, (std::vector<std::string>{"UserData", "SettingData", "SaveGameData"}));
  auto& dm = DataManager::Instance();
  ASSERT_TRUE(dm.SaveGameData && dm.UserData && dm.SettingData);
  // The two counters start differently: one beast and no human. Several tests below lean on the 1
  // to tell a fresh value from a stored or zeroed one.
  EXPECT_EQ(dm.SaveGameData->beastOwned, 1);
  EXPECT_EQ(dm.SaveGameData->humanOwned, 0);
  EXPECT_EQ(&DataManager::Instance(), &dm);
  EXPECT_FALSE(world.log().Contains("User Data: ")) << "nothing was stored to log";
}

TEST_F(DataManagerTest, EveryAssignmentWritesAndNotifiesEvenWithTheSameValue) {
  auto& dm = DataManager::Instance();
  int userCalls = 0, settingCalls = 0;
  dm.OnUserChangeCallback.push_back([&] {
    ++userCalls;
    // The listener runs after the write.
    EXPECT_EQ(store.Get("UserData"), dm.UserData->ToJson());
  });
  dm.OnSettingChangeCallback.push_back([&] { ++settingCalls; });
  // Drops the three writes of the start, so the list checked below holds just those of the four
  // assignments.
  store.writes.clear();

  dm.UserData->SetGem(50);
  // The second 50 changes nothing, yet it must write and notify again. A setter that compared old
  // and new values would give one call here instead of two.
  dm.UserData->SetGem(50);
  dm.SettingData->SetMusic(true);  // already true
  dm.SettingData->SetVibration(true);
  EXPECT_EQ(userCalls, 2);
  EXPECT_EQ(settingCalls, 2);
  EXPECT_EQ(store.writes,
            (std::vector<std::string>{"UserData", "UserData", "SettingData", "SettingData"}));
  EXPECT_NE(store.Get("UserData")->find(R"("Gem":50)"), std::string::npos);
  EXPECT_NE(store.Get("SettingData")->find(R"("Vibration":true)"), std::string::npos);
  EXPECT_TRUE(world.log().Contains("Save Setting"));
}

TEST_F(DataManagerTest, ListenersAddedDuringAPassAreCalledInTheSamePass) {
  auto& dm = DataManager::Instance();
  std::vector<std::string> calls;
  dm.OnUserChangeCallback.push_back([&] {
    calls.push_back("first");
    // True only in the very first call. Without this condition, each later change of the user data
    // would add another 41 listeners.
    if (calls.size() == 1) {
      // Enough to make a vector reallocate under the running listener.
      for (int i = 0; i < 40; ++i) dm.OnUserChangeCallback.push_back([&] { calls.push_back("x"); });
      dm.OnUserChangeCallback.push_back([&] { calls.push_back("late"); });
    }
  });
  dm.UserData->SetKey(1);
  // The first listener, the 40 added in the loop and the last one: 1 + 40 + 1 = 42, all within the
  // one pass that SetKey started.
  ASSERT_EQ(calls.size(), 42u);
  EXPECT_EQ(calls.front(), "first");
  EXPECT_EQ(calls.back(), "late");
  // Emptied so that the last check can show two things at once: the null entry did not crash the
  // pass, and a change of the settings did not call the user listeners.
  calls.clear();
  dm.OnSettingChangeCallback.push_back(nullptr);  // an empty entry is skipped
  dm.SettingData->SetSound(false);
  EXPECT_TRUE(calls.empty());
}

TEST_F(DataManagerTest, AHugeStoredRecordIsLoggedByItsBeginningOnly) {
  // 16 characters before the filler and 2 after it make 100018 bytes, the number the log line has
  // to state although it shows just the start of the text. "pad" is no member of the record, so
  // reading skips it.
  const std::string huge = R"({"Gem":7,"pad":")" + std::string(100000, 'x') + R"("})";
  store.Set("UserData", huge);
  // Removes the lines of the first start, so the length check below looks at those logged from
  // here on.
  world.log().Clear();
  auto& again = Restart();
  EXPECT_EQ(again.UserData->Gem(), 7);
  bool logged = false;
  for (const auto& line : world.log().Since(0)) {
    EXPECT_LT(line.text.size(), 1200u) << line.text.substr(0, 80);
    // Start and byte count must be found in the same line. The |= keeps the result once one line
    // has matched, whatever lines follow.
    logged |= line.text.rfind("User Data: {\"Gem\":7", 0) == 0 &&
              line.text.find("(" + std::to_string(huge.size()) + " bytes)") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(DataManagerTest, RestartReadsBackWhatWasWritten) {
  auto& dm = DataManager::Instance();
  dm.UserData->SetCurrentLevel(7);
  // Too large for 32 bits, so a balance that is narrowed anywhere on the way to the store and back
  // would not compare equal.
  dm.UserData->SetGem(123456789012);
  dm.SettingData->SetSound(false);
  // The progress members are changed directly, without a setter that would save them. They wait in
  // memory until the SaveGame call below.
  dm.SaveGameData->Units.insert_or_assign(2, UnitEntity(0, Race::Melee));
  dm.SaveGameData->Units.insert_or_assign(4, UnitEntity(5, Race::Ranger));
  // The same content as the fresh list. A reader that appended to the fresh list instead of
  // replacing it would come back with {0, 0}.
  dm.SaveGameData->humanUnlocked = {0};
  dm.SaveGameData->LastOfflineDateTime = fc::Clock::Now();  // as the pause does
  // A copy, because the record it comes from belongs to the manager that the restart ends.
  const auto pausedAt = dm.SaveGameData->LastOfflineDateTime;
  dm.SaveGame();

  // An hour passes between pause and restart. If the start stamped the current time into
  // LastOfflineDateTime, it would no longer equal `pausedAt`.
  world.clock().AdvanceSeconds(3600);
  auto& again = Restart();
  EXPECT_EQ(again.UserData->CurrentLevel(), 7);
  EXPECT_EQ(again.UserData->Gem(), 123456789012);
  EXPECT_FALSE(again.SettingData->Sound());
  EXPECT_EQ(again.SaveGameData->Units.size(), 2u);
  EXPECT_EQ(again.SaveGameData->Units.at(4), UnitEntity(5, Race::Ranger));
  EXPECT_EQ(again.SaveGameData->humanUnlocked, (std::vector<int32_t>{0}));
  EXPECT_EQ(again.SaveGameData->LastOfflineDateTime, pausedAt);
  EXPECT_EQ(again.SaveGameData->LastOfflineDateTime.Kind(), fc::DateTimeKind::Local);
  EXPECT_TRUE(world.log().Contains(std::string("User Data: ") + *store.Get("UserData")));
  EXPECT_TRUE(world.log().Contains("Setting Data: {\"HasRate\":false,\"Sound\":false"));
}

TEST_F(DataManagerTest, ProgressReachesTheStoreWithTheNextCommit) {
  auto& dm = DataManager::Instance();
  dm.SaveGameData->NumLevelCompleted = 3;
  dm.SaveGameData->justDefeated = true;
  // The restart comes before any Update, action or save, so the store still holds the text of the
  // first start.
  EXPECT_FALSE(Restart().SaveGameData->justDefeated) << "killed before any commit: lost";

  // The frame's update commits what changed outside any action...
  Restart().SaveGameData->NumLevelCompleted = 3;
  // No setter ran and no action is open. Update has to find the changed progress by itself.
  DataManager::Instance().Update(1.0 / 60);
  EXPECT_EQ(Restart().SaveGameData->NumLevelCompleted, 3);
  // ...and so does the commit of any record: the progress goes with the gems.
  Restart().SaveGameData->defeatTimes = 4;
  DataManager::Instance().UserData->SetGem(8);
  EXPECT_EQ(Restart().SaveGameData->defeatTimes, 4);

  // Only defeatTimes is set and the rest is fresh. NumLevelCompleted, stored as 3 above, therefore
  // falls back to 0: the record is replaced as a whole, not merged member by member.
  SaveGameData replacement;
  replacement.defeatTimes = 2;
  DataManager::Instance().SaveGame(&replacement);
  EXPECT_EQ(DataManager::Instance().SaveGameData->defeatTimes, 2);
  EXPECT_EQ(DataManager::Instance().SaveGameData->NumLevelCompleted, 0);
  EXPECT_EQ(Restart().SaveGameData->defeatTimes, 2);
}

TEST_F(DataManagerTest, AnActionCommitsEveryChangedRecordInOneBatchAtItsEnd) {
  auto& dm = DataManager::Instance();
  int userCalls = 0;
  dm.OnUserChangeCallback.push_back([&] { ++userCalls; });
  // Forgets the batches of the start, so the first entry below is the one this action commits.
  store.batches.clear();
  {
    DataManager::Action outer(dm);
    // Spending 0 succeeds even with a balance of 0, so a free purchase needs no special case in
    // the caller.
    ASSERT_TRUE(dm.SpendGem(0));
    dm.UserData->SetGem(40);
    {
      DataManager::Action inner(dm);  // nested: its end commits nothing yet
      dm.SaveGameData->Units.insert_or_assign(3, UnitEntity(0, Race::Melee));
      // Changed right after the unit was placed, in the same action. Both reach the store in one
      // batch, so a stop between the two cannot leave one of them stored without the other.
      dm.SaveGameData->beastOwned += 1;
    }
    dm.SettingData->SetMusic(false);
    // The inner action has ended and the settings were assigned, yet SetMany has not been called:
    // the outer action still holds the commit back.
    EXPECT_TRUE(store.batches.empty());
    EXPECT_EQ(userCalls, 0) << "listeners follow the commit";
  }
  ASSERT_EQ(store.batches.size(), 1u);
  // The batch has its own fixed order. The progress was changed before the settings here, but it
  // is still written last.
  EXPECT_EQ(store.batches[0],
            (std::vector<std::string>{"UserData", "SettingData", "SaveGameData"}));
  EXPECT_EQ(userCalls, 1);
  auto& again = Restart();
  EXPECT_EQ(again.UserData->Gem(), 40);
  EXPECT_EQ(again.SaveGameData->Units.at(3), UnitEntity(0, Race::Melee));
  EXPECT_FALSE(again.SettingData->Music());

  // Only what changed is written; an action that changed nothing writes nothing.
  store.batches.clear();
  { DataManager::Action idle(again); }
  // The frame's commit must stay silent too when nothing changed. Otherwise the store would be
  // written 60 times a second.
  again.Update(1.0 / 60);
  EXPECT_TRUE(store.batches.empty());
  again.SaveGameData->defeatTimes = 1;
  again.Update(1.0 / 60);
  // The batch names just the one record that changed, not all three.
  EXPECT_EQ(store.batches, (std::vector<std::vector<std::string>>{{"SaveGameData"}}));
}

TEST_F(DataManagerTest, GemOperations) {
  auto& dm = DataManager::Instance();
  struct Case {
    const char* name;
    int64_t start;
    std::function<bool(DataManager&)> op;
    bool result;
    int64_t gem;
  };
  // Rows whose operation returns nothing hand back true themselves, so that all of them fit the
  // one `op` type and the `result` check.
  const Case cases[] = {
      {"spend all", 10, [](DataManager& d) { return d.SpendGem(10); }, true, 0},
      {"spend one more than held", 10, [](DataManager& d) { return d.SpendGem(11); }, false, 10},
      {"add saturates", INT64_MAX - 1,
       [](DataManager& d) {
         // INT64_MAX - 1 plus 5 does not fit into int64_t, and overflow of a signed number is
         // undefined in C++. The balance has to stop at INT64_MAX.
         d.AddGem(5);
         return true;
       },
       true, INT64_MAX},
      {"diff clamps at 0", 3,
       [](DataManager& d) {
         // 3 less 5 would be -2, and the balance ends at 0 instead. SpendGem differs: it refuses
         // and leaves the balance alone.
         d.DiffGem(5);
         return true;
       },
       true, 0},
      {"first-open gift is an assignment", 70, [](DataManager& d) { return d.PayFirstOpenGem(5); },
       true, 5},
  };
  // The rows share one manager and run in order. Each sets its own balance first, but the gift can
  // be paid just once, so a second gift row would get false. Its row also shows that the 70 held
  // are replaced by 5, not raised to 75.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dm.UserData->SetGem(c.start);
    EXPECT_EQ(c.op(dm), c.result);
    EXPECT_EQ(dm.UserData->Gem(), c.gem);
  }
  // Comes from the second row, which asked for 11 of 10 gems.
  EXPECT_TRUE(world.log().Contains("You not enough Gem!"));
  // The gift was paid once: never again.
  EXPECT_FALSE(dm.PayFirstOpenGem(5));
  EXPECT_EQ(dm.UserData->Gem(), 5);
}

TEST_F(DataManagerTest, AStoredLevelOutOfRangeIsKeptAsideAndMovedToTheNearestLevel) {
  struct Case {
    int64_t stored;
    int32_t read;
  };
  // With 50 levels, CurrentLevel 50 is the finished campaign, 51 is past the table. A table
  // that did not load (0 levels) bounds nothing above.
  struct Table {
    int32_t levels;
    Case c;
  };
  for (const auto& [levels, c] :
       {Table{50, {-1, 0}}, Table{50, {INT32_MIN, 0}}, Table{50, {51, 50}},
        Table{50, {1000000, 50}}, Table{50, {50, 50}}, Table{50, {0, 0}}, Table{0, {80, 80}},
        Table{0, {-3, 0}}}) {
    SCOPED_TRACE(c.stored);
    // Takes away the backups of the previous row as well, so the count below is that of this row
    // alone.
    for (const auto& k : store.Keys()) store.Remove(k);
    const std::string text = R"({"CurrentLevel":)" + std::to_string(c.stored) + R"(,"Gem":77})";
    store.Set("UserData", text);
    // Written out instead of using Restart, which passes no StoreStart and so could not supply the
    // number of levels.
    DataManager::ResetForTests();
    StoreStart start;
    // The init-capture copies the value into the lambda. C++17 does not allow a structured binding
    // such as `levels` to be captured by its plain name.
    start.levelCount = [levels = levels] { return levels; };
    DataManager::Init(&store, start);
    auto& dm = DataManager::Instance();
    EXPECT_EQ(dm.UserData->CurrentLevel(), c.read);
    // Moving the level must leave the other members of the same record as they were stored.
    EXPECT_EQ(dm.UserData->Gem(), 77);
    EXPECT_NE(store.Get("UserData")->find("\"CurrentLevel\":" + std::to_string(c.read)),
              std::string::npos);
    // For 51 of 50 levels the value read is 50, so the record counts as repaired and has a backup.
    // For 50 of 50 nothing moves, and there must be neither a backup nor a notice.
    const bool moved = c.read != c.stored;
    EXPECT_EQ(BackupKeys("UserData").size(), moved ? 1u : 0u);
    if (moved) {
      EXPECT_EQ(store.Get(BackupKeys("UserData")[0]), text);
    }
    EXPECT_EQ(dm.UserState(), moved ? RecordState::Repaired : RecordState::Intact);
    EXPECT_EQ(dm.TakeDamageNotice().empty(), !moved);
  }
}

TEST_F(DataManagerTest, TheDamageNoticeSaysWhatWasKeptOnce) {
  struct Case {
    const char* name;
    StoreStart start;
    const char* userText;
    std::string notice;
  };
  StoreStart replaced;
  // Stands for a start on a replaced database from which only UserData could be carried over. The
  // last row expects the two records not named in `salvaged` to be reported as lost.
  replaced.replaced = true;
  replaced.salvaged = {"UserData"};
  const Case cases[] = {
      {"nothing damaged", {}, R"({"Gem":1})", ""},
      {"one record unreadable",
       {},
       "{\"Gem\":",
       "Your saved game was damaged. Kept: your settings, your board and progress. "
       "Could not be recovered: your level and gems."},
      {"one member repaired",
       {},
       R"({"Gem":"many"})",
       "Your saved game was damaged. Kept: your settings, your board and progress. "
       "Partly kept: your level and gems."},
      {"database replaced, one record carried over", replaced, R"({"Gem":1})",
       "Your saved game was damaged. Kept: your level and gems. Could not be recovered: your "
       "settings, your board and progress."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves the settings and the progress without any stored text. In the first three rows that
    // is no damage and they count as kept. In the last row the same absence is a loss, because the
    // database was replaced.
    for (const auto& k : store.Keys()) store.Remove(k);
    store.Set("UserData", c.userText);
    DataManager::ResetForTests();
    DataManager::Init(&store, c.start);
    auto& dm = DataManager::Instance();
    EXPECT_EQ(dm.TakeDamageNotice(), c.notice);
    // Reading the notice uses it up, so a caller has to keep the text from the first call if it
    // needs it again.
    EXPECT_EQ(dm.TakeDamageNotice(), "") << "told once";
  }
}

TEST_F(DataManagerTest, ReadingDoesNotNotifyAndOldMembersAreDropped) {
  // Only this record and the progress are overwritten. The settings keep the text that SetUp
  // stored.
  store.Set("UserData", R"({"Gem":10,"RemovedInThisVersion":true})");
  store.Set("SaveGameData", R"({"NumInterAdView":4})");
  DataManager::ResetForTests();
  DataManager::Init(&store);
  // Placed between Init and Instance on purpose: the records are read and written when Instance
  // first creates the manager, so the writes of that creation are still counted below.
  store.writes.clear();
  auto& dm = DataManager::Instance();
  // One write per record at creation, none from reading the members.
  EXPECT_EQ(store.writes, (std::vector<std::string>{"UserData", "SettingData", "SaveGameData"}));
  EXPECT_EQ(dm.UserData->Gem(), 10);
  EXPECT_TRUE(dm.UserData->WaitAcceptGDPR());
  EXPECT_EQ(store.Get("UserData")->find("RemovedInThisVersion"), std::string::npos);
  EXPECT_EQ(dm.SaveGameData->NumInterAdView, 4);
  // Absent from the stored text, so it keeps the fresh 1 instead of becoming 0.
  EXPECT_EQ(dm.SaveGameData->beastOwned, 1);
  EXPECT_TRUE(BackupKeys("UserData").empty()) << "an unknown member is not damage";
}

TEST_F(DataManagerTest, ADamagedRecordIsKeptAsideAndStartsFresh) {
  // The first text is cut off and cannot be parsed. Others, such as null, [1,2] and 42, are valid
  // JSON but no objects. They take the same path: kept aside whole, then a fresh record.
  for (const char* text : {"{\"Gem\":5", "null", "[1,2]", "\"UserData\"", "", "42"}) {
    SCOPED_TRACE(text);
    world.log().Clear();
    for (const auto& k : store.Keys()) store.Remove(k);
    store.Set("UserData", text);
    auto& dm = Restart();
    EXPECT_EQ(store.Get("UserData"), kFreshUser);
    EXPECT_EQ(dm.UserData->Gem(), 0);
    const auto backups = BackupKeys("UserData");
    ASSERT_EQ(backups.size(), 1u);
    // The name is made of the record's key and the UTC time of the find. The test world's clock
    // makes it predictable.
    EXPECT_EQ(backups[0], "UserData.corrupt.2024-03-05T02:00:00Z");
    // The backup holds the damaged text unchanged, not a repaired or parsed form of it.
    EXPECT_EQ(store.Get(backups[0]), text);
    EXPECT_TRUE(world.log().Contains("stored \"UserData\" is damaged"));
    EXPECT_TRUE(world.log().Contains(backups[0]));
    // The record works as usual afterwards.
    dm.UserData->SetGem(3);
    EXPECT_NE(store.Get("UserData")->find(R"("Gem":3)"), std::string::npos);
  }
}

TEST_F(DataManagerTest, LaterDamageNeverOverwritesAnEarlierBackup) {
  // The clock stands still, so both backups carry the same time.
  world.clock().followFrames = false;
  // Each restart sets the damaged text aside and puts a fresh record under the live key, which the
  // next Set damages again.
  store.Set("SettingData", "first damage");
  Restart();
  store.Set("SettingData", "second damage");
  Restart();
  store.Set("SettingData", "third damage");
  Restart();
  const auto backups = BackupKeys("SettingData");
  // Three backups within one second must end up under three different keys. If the time alone made
  // the key, only the last text would be left.
  ASSERT_EQ(backups.size(), 3u);
  std::vector<std::string> texts;
  for (const auto& k : backups) texts.push_back(*store.Get(k));
  // Sorted because the test does not fix which key holds which text, only that all three survive.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"first damage", "second damage", "third damage"}));
  EXPECT_EQ(store.Get("SettingData"), kFreshSetting);
}

TEST_F(DataManagerTest, MembersThatDoNotFitAreRepairedWithTheOriginalKeptAside) {
  // A valid object in which two values have the wrong type, so the record is mended rather than
  // dropped. Only unit 3 is lost: unit 2 and humanOwned stay, and NumLevelCompleted returns to 0.
  const std::string text =
      R"({"NumLevelCompleted":"nine","humanOwned":6,"Units":{"2":{"level":1,"race":1},)"
      R"("3":{"level":"x","race":0}}})";
  store.Set("SaveGameData", text);
  auto& dm = Restart();
  EXPECT_EQ(dm.SaveGameData->NumLevelCompleted, 0);
  EXPECT_EQ(dm.SaveGameData->humanOwned, 6);
  ASSERT_EQ(dm.SaveGameData->Units.size(), 1u);
  EXPECT_EQ(dm.SaveGameData->Units.at(2), UnitEntity(1, Race::Melee));
  const auto backups = BackupKeys("SaveGameData");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(store.Get(backups[0]), text);
  // The log names each value that did not fit, with the cell number for a unit.
  EXPECT_TRUE(world.log().Contains("NumLevelCompleted, Units.3"));
  EXPECT_EQ(store.Get("SaveGameData"), dm.SaveGameData->ToJson());
}

TEST(DataManagerFailingStoreTest, AFailedCommitIsRetriedToldOnceAndNeverRolledBack) {
  fc::test::TestWorld world;
  FailingStore store;
  // Built while the store still works, so the fresh records are written first. The failure begins
  // with the gift.
  DataManager dm(store);
  std::vector<bool> told;
  dm.OnSaveStateChanged.push_back([&](bool saving) { told.push_back(saving); });
  store.failing = true;
  store.attempts = 0;

  // The first-open gift is paid while nothing can be written.
  EXPECT_TRUE(dm.PayFirstOpenGem(5));
  // One commit makes kAttempts tries in a row before it gives up and leaves the rest to Update.
  EXPECT_EQ(store.attempts, DataManager::kAttempts) << "tried again at once";
  EXPECT_TRUE(dm.SavingFails());
  EXPECT_EQ(told, std::vector<bool>{false});
  EXPECT_TRUE(world.log().Contains("cannot be written to the store"));
  // Play goes on in memory: the gift is not paid again, the balance is not rolled back.
  ASSERT_TRUE(dm.SpendGem(2));
  EXPECT_FALSE(dm.PayFirstOpenGem(5));
  // 5 from the gift less 2 spent. Both happened while nothing could be written.
  EXPECT_EQ(dm.UserData->Gem(), 3);
  EXPECT_EQ(told, std::vector<bool>{false}) << "told once, not at every failed write";

  // Retries wait their interval of real time.
  store.attempts = 0;
  dm.Update(DataManager::kRetrySeconds / 2);
  EXPECT_EQ(store.attempts, 0);
  // The two halves add up to one interval, so exactly one try is due. Unlike the commit above, a
  // retry from Update does not repeat itself at once.
  dm.Update(DataManager::kRetrySeconds / 2);
  EXPECT_EQ(store.attempts, 1);

  store.failing = false;
  // This retry succeeds and writes what has gathered in memory since the failure. The listeners
  // then hear true, once.
  dm.Update(DataManager::kRetrySeconds);
  EXPECT_FALSE(dm.SavingFails());
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
  // The comma after the 3 keeps a balance such as 30 from matching.
  EXPECT_NE(store.GetString("UserData").find(R"("Gem":3,)"), std::string::npos);
  EXPECT_NE(store.GetString("UserData").find(R"("ReceiveFirstOpenGem":true)"), std::string::npos);
}

TEST(DataManagerFailingStoreTest, ARunInMemoryOnlySavesNothingAndSaysSoOnce) {
  fc::test::TestWorld world;
  fc::MemoryStore store;
  StoreStart start;
  // The store itself accepts writes. It is this reason that makes the manager report that saving
  // fails.
  start.unsaved = "the save file cannot be opened";
  DataManager dm(store, start);
  int told = 0;
  dm.OnSaveStateChanged.push_back([&](bool) { ++told; });
  dm.UserData->SetGem(4);
  dm.Update(DataManager::kRetrySeconds);
  EXPECT_TRUE(dm.SavingFails());
  // Listeners hear of changes of the state. Here it holds from the constructor on, before a
  // listener could be added, and the later assignment and Update do not change it.
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(world.log().Contains("kept in memory only: the save file cannot be opened"));
}

TEST(DataManagerWithoutStoreTest, RunsInMemoryAndSaysSo) {
  fc::test::TestWorld world;
  DataManager::ResetForTests();
  // Init is not called after the reset, so Instance has to create a manager that has no store.
  auto& dm = DataManager::Instance();
  dm.UserData->SetGem(9);
  EXPECT_EQ(dm.UserData->Gem(), 9);
  EXPECT_TRUE(world.log().Contains("no store was given"));
  // Leaves no manager behind for whichever test runs next in the same process.
  DataManager::ResetForTests();
}

TEST(DataManagerDirectTest, SavesDoNothingWhileARecordIsMissing) {
  fc::test::TestWorld world;
  CountingStore store;
  DataManager dm(store);
  // Takes the records away after the constructor has made them, a state that the tests above do
  // not reach.
  dm.UserData.reset();
  dm.SettingData.reset();
  store.writes.clear();
  int calls = 0;
  dm.OnUserChangeCallback.push_back([&] { ++calls; });
  dm.OnSettingChangeCallback.push_back([&] { ++calls; });
  dm.SaveUserData();
  dm.SaveSetting();
  // Both saves return before the write and before the listeners, so a listener may rely on its
  // record being there.
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace game
