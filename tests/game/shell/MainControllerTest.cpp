// The main controller's start-up: sessions and active days, first open, the service start, the
// gem operations, the store page, and saving when the app goes away.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Clock.h"
#include "engine/storage/sqlite/SqliteStore.h"
#include "engine/ui/Text.h"
#include "src/services/AnalyticController.h"
#include "src/services/RemoteConfigController.h"
#include "src/shell/PopupAlert.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

using fc::platform::DependencyStatus;

// Starts the app through the shell fixture and checks what the main controller leaves behind in
// the save data, the log, the delivered analytics events and the store. Switches and service
// answers have to be set before the frames that read them, and results are read after those frames
// have run. Tests that span several runs hand the same store to each, with Quit() writing the
// progress in between. This helper searches the events delivered so far, so a false result means
// something only once the frames that would send the event are over.
bool Delivered(MainController& main, const std::string& event) {
  for (const auto& e : main.AnalyticController->delivered())
    if (e.name == event) return true;
  return false;
}

// The result is height * 1080 / width without rounding: 1440x3119 gives 2339.25 and so 2339. A
// screen reported as 0x0 falls back to 1920 instead of dividing by zero.
TEST(ScreenSize, HeightIsScaledToAWidthOf1080AndTruncated) {
  struct Case {
    int width, height, expected;
  } cases[] = {
      {1080, 2400, 2400}, {720, 1600, 2400}, {1440, 3119, 2339}, {1080, 1920, 1920}, {0, 0, 1920}};
  for (const auto& c : cases)
    EXPECT_EQ(MainController::ScaledScreenHeight(c.width, c.height), c.expected)
        << c.width << "x" << c.height;
}

// Each step is a start of the app at a local time; the counters are read after it.
TEST(UserActive, SessionsAndCalendarDaysAcrossRunsAndClockChanges) {
  // Shared by all the steps, so each start continues from the counters saved by the one before.
  fc::MemoryStore store;
  // Days are counted by date, not by elapsed hours: from the 5th at 23:59 to the 8th at 00:10 is
  // little more than two days but adds 3. Setting the clock back to the 6th adds nothing, yet
  // moves the last active date back, so the 7th then counts as one new day and gives 4.
  struct Step {
    const char* now;
    int session, day;
    bool dayChanged;
    const char* lastActive;
  } steps[] = {
      {"2024-03-05T23:50:00", 1, 0, true, "2024-03-05T00:00:00"},   // the very first run
      {"2024-03-05T23:59:00", 2, 0, false, "2024-03-05T00:00:00"},  // same day
      {"2024-03-08T00:10:00", 3, 3, true, "2024-03-08T00:00:00"},   // three calendar days on
      {"2024-03-08T18:00:00", 4, 3, false, "2024-03-08T00:00:00"},  // later that day
      {"2024-03-06T12:00:00", 5, 3, false, "2024-03-06T00:00:00"},  // clock set back
      {"2024-03-07T08:00:00", 6, 4, true, "2024-03-07T00:00:00"},   // and on again from there
  };
  for (const auto& s : steps) {
    ShellRun run(store, s.now);
    run.Data().UserData->SetWaitAcceptGDPR(false);
    run.StartLoading();
    const SaveGameData& save = *run.Data().SaveGameData;
    // Every start is a session, even on the same day or after the clock was set back.
    EXPECT_EQ(save.UserActiveSession, s.session) << s.now;
    EXPECT_EQ(save.UserActiveDay, s.day) << s.now;
    EXPECT_EQ(GameInfo::Get().IsCampainDayChange, s.dayChanged) << s.now;
    // The first 19 characters are the date and time to the second; the stored time is midnight of
    // the active day.
    EXPECT_EQ(save.LastActiveDateTime.ToIsoString().substr(0, 19), s.lastActive) << s.now;
    run.engine().Quit();  // saves the progress, as quitting the app does
  }
}

TEST(FirstOpen, PlacesTwoUnitsOnceAndStoresThemBeforeTheFlag) {
  fc::MemoryStore store;
  {
    ShellRun run(store);
    run.Data().UserData->SetWaitAcceptGDPR(false);
    MainController& main = run.StartLoading();
    run.Frames(2);
    const auto& units = run.Data().SaveGameData->Units;
    ASSERT_EQ(units.size(), 2u);
    // The gift is a level 0 unit at each of the keys 2 and 4.
    EXPECT_EQ(units.at(2), UnitEntity(0, Race::Melee));
    EXPECT_EQ(units.at(4), UnitEntity(0, Race::Ranger));
    EXPECT_FALSE(run.Data().UserData->IsFirstOpen());
    EXPECT_TRUE(Delivered(main, "campaign_first_open"));
    EXPECT_TRUE(run.log().Contains("==> Handle First Open"));
    // Stored at once, not only at the next pause: a crash now must not lose the gift.
    EXPECT_NE(store.GetString("SaveGameData").find("\"2\""), std::string::npos);
    // Leaves one unit, so a gift handed out again in the next run would show as two.
    run.Data().SaveGameData->Units.erase(4);  // the player moves on
    run.engine().Quit();
  }
  ShellRun again(store);
  MainController& main = again.StartLoading();
  again.Frames(2);
  EXPECT_EQ(again.Data().SaveGameData->Units.size(), 1u);
  EXPECT_FALSE(Delivered(main, "campaign_first_open"));
}

// The player's user record is unreadable while their board is intact: the fresh record says
// "first open", but the player is not new, and their units must stay where they are.
TEST(FirstOpen, ABoardThatHoldsUnitsIsNeverOverwrittenByTheGift) {
  fc::storagetest::TempDir dir;
  auto store = fc::SqliteStore::Open(dir.File("fusecraft.db"));
  ASSERT_NE(store, nullptr);
  // The record breaks off after "Gem": and cannot be parsed, while the board below is complete.
  // Its units sit at keys 2 and 4, the same places the gift uses, so an overwrite could not go
  // unnoticed.
  store->Set("UserData", "{\"CurrentLevel\":12,\"Gem\":");
  store->Set("SaveGameData",
             R"({"Units":{"2":{"level":6,"race":1},"4":{"level":8,"race":0}},"beastOwned":9})");
  {
    ShellRun run(*store);
    run.Data().UserData->SetWaitAcceptGDPR(false);
    MainController& main = run.StartLoading();
    run.Frames(2);
    // The flag is cleared although no gift was given, so the next start does not take the player
    // for a new one.
    EXPECT_FALSE(run.Data().UserData->IsFirstOpen());
    EXPECT_TRUE(run.log().Contains("the starting units are not given"));
    // The player is told once what was kept.
    ASSERT_TRUE(main.Popup->PopupAlert->IsShown());
    EXPECT_EQ(main.Popup->PopupAlert->DescText->text,
              "Your saved game was damaged. Kept: your settings, your board and progress. Could "
              "not be recovered: your level and gems.");
  }
  // Read from the store after the run has ended, so this is what the next start would load. Levels
  // 6 and 8 are the player's own; the gift would have left 0.
  const SaveGameData save = StoredSave(*store);
  ASSERT_EQ(save.Units.size(), 2u);
  EXPECT_EQ(save.Units.at(2), UnitEntity(6, Race::Melee));
  EXPECT_EQ(save.Units.at(4), UnitEntity(8, Race::Ranger));
}

TEST(ServiceStart, KitReadyLogsLoadingStartAndSubscribesMessaging) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.Data().UserData->SetWaitAcceptGDPR(false);
  MainController& main = run.StartLoading();
  run.Frames(3);
  EXPECT_EQ(run.appServices.checks, 1);
  EXPECT_TRUE(main.IsFirebaseInitialized);
  EXPECT_TRUE(main.IsCheckDependencyFirbaseDone);
  EXPECT_TRUE(run.log().Contains("==> On Firebase Initialized True"));
  EXPECT_TRUE(Delivered(main, "loading_start"));
  EXPECT_TRUE(main.RemoteConfigController->IsLoaded());
  // The token is announced, never written out.
  EXPECT_TRUE(run.log().Contains("Received Registration Token"));
  EXPECT_FALSE(run.log().Contains(run.messaging.token()));
  // A posted message is handled on a frame, so one has to run before the log is read.
  run.messaging.Post({"news@fusecraft", {}});
  run.Frames(1);
  EXPECT_TRUE(run.log().Contains("Received a new message from: news@fusecraft"));
}

// The first-open step comes after the kit's check, so the flag is still set after 30 frames
// without an answer. A negative answer also ends the wait: the check counts as done, the kit as
// not initialized, and start-up goes on.
TEST(ServiceStart, WaitsForTheCheckBeforeAnythingElse) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.appServices.answer.reset();  // the kit takes its time
  run.Data().UserData->SetWaitAcceptGDPR(false);
  MainController& main = run.StartLoading();
  run.Frames(30);
  EXPECT_FALSE(main.IsCheckDependencyFirbaseDone);
  EXPECT_TRUE(run.Data().UserData->IsFirstOpen());
  run.appServices.answer = DependencyStatus::UnavailableMissing;
  run.Frames(2);
  EXPECT_TRUE(main.IsCheckDependencyFirbaseDone);
  EXPECT_FALSE(main.IsFirebaseInitialized);
  EXPECT_TRUE(
      run.log().Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
  // No fetch will come, so loading must not wait for one; analytics stay silent.
  EXPECT_TRUE(main.IsRemoteConfigFetchDone);
  EXPECT_TRUE(main.RemoteConfigController->IsLoaded());
  EXPECT_FALSE(Delivered(main, "loading_start"));
  // The first-open step has run, as the next check shows, but its event was not delivered because
  // the kit is not available.
  EXPECT_TRUE(main.AnalyticController->delivered().empty());
  EXPECT_FALSE(run.Data().UserData->IsFirstOpen());
}

// The service start hangs on this switch: with it off the kit is not asked, so it stays
// uninitialized and no loading event goes out, and remote configuration reports itself loaded at
// once so that loading can go on.
TEST(ServiceStart, WithMessagingOffThereIsNoCheckAndNoWait) {
  fc::MemoryStore store;
  ShellRun run(store);
  ConfigGame::Get().EnableFCM = false;
  run.Data().UserData->SetWaitAcceptGDPR(false);
  MainController& main = run.StartLoading();
  run.Frames(1);
  EXPECT_EQ(run.appServices.checks, 0);
  EXPECT_FALSE(main.IsFirebaseInitialized);
  EXPECT_TRUE(main.RemoteConfigController->IsLoaded());
  EXPECT_FALSE(Delivered(main, "loading_start"));
  EXPECT_FALSE(run.log().Contains("Received Registration Token"));
}

TEST(Gems, AddSpendAndDiff) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.Data().UserData->SetWaitAcceptGDPR(false);
  MainController& main = run.StartLoading();
  UserData& user = *run.Data().UserData;
  const int64_t kMax = std::numeric_limits<int64_t>::max();

  // Before any HUD exists (during loading) the count still changes.
  user.SetGem(10);
  main.AddGem(5);
  EXPECT_EQ(user.Gem(), 15);
  // The line holds the kind of change, the amount and the new total: 10 + 5 = 15.
  EXPECT_TRUE(run.log().Contains("==> Gem: normal 5 15"));

  CountingHud* hud = run.AddHud();
  // The controller has to find the new HUD by itself; the update counts below depend on it.
  ASSERT_EQ(main.UIGame.Get(), hud);
  struct Case {
    const char* what;
    // SpendGem is all or nothing: 101 out of 100 is refused, the count stays and the HUD is not
    // touched. DiffGem takes what there is and stops at 0, so 250 out of 100 leaves 0 and still
    // updates the HUD.
    int64_t start, amount;
    bool spend;  // SpendGem, else DiffGem
    bool accepted;
    int64_t after;
    int hudCalls;
  } cases[] = {
      {"spend all", 100, 100, true, true, 0, 1},
      {"spend one more than owned", 100, 101, true, false, 100, 0},
      {"diff more than owned stops at 0", 100, 250, false, true, 0, 1},
      {"diff part", 100, 40, false, true, 60, 1},
  };
  for (const auto& c : cases) {
    user.SetGem(c.start);
    // Reset for each case, so that hudCalls counts the updates of that one operation.
    hud->gemBoxUpdates = 0;
    if (c.spend)
      EXPECT_EQ(main.SpendGem(c.amount), c.accepted) << c.what;
    else
      main.DiffGem(c.amount);
    EXPECT_EQ(user.Gem(), c.after) << c.what;
    EXPECT_EQ(hud->gemBoxUpdates, c.hudCalls) << c.what;
  }
  EXPECT_TRUE(run.log().Contains("You not enough Gem!"));

  hud->gemBoxUpdates = 0;
  user.SetGem(7);
  // Changes the count without updating the HUD; the ordinary AddGem after it brings the display up
  // to date.
  main.AddGemSilent(3);
  EXPECT_EQ(user.Gem(), 10);
  EXPECT_EQ(hud->gemBoxUpdates, 0);
  EXPECT_TRUE(run.log().Contains("==> Gem: slient 3 10"));
  main.AddGem(1);
  EXPECT_EQ(hud->gemBoxUpdates, 1);
  // Every change is stored with the record.
  EXPECT_NE(store.GetString("UserData").find("11"), std::string::npos);

  // Sums saturate rather than wrap.
  user.SetGem(kMax - 1);
  main.AddGem(10);
  EXPECT_EQ(user.Gem(), kMax);
  user.SetGem(5);
  // Taking away a negative amount adds to the count. The smallest int64_t has no positive
  // counterpart, so simply negating it would overflow; the result has to stop at the maximum
  // instead.
  main.DiffGem(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(user.Gem(), kMax);
}

TEST(AppState, PauseAndQuitStampAndSaveTheProgress) {
  fc::MemoryStore store;
  ShellRun run(store, "2024-03-05T09:00:00");
  run.Data().UserData->SetWaitAcceptGDPR(false);
  run.StartLoading();
  run.Data().SaveGameData->NumLevelCompleted = 7;
  // The progress is changed in memory only; until the pause the store does not have it.
  EXPECT_EQ(store.GetString("SaveGameData").find("\"NumLevelCompleted\":7"), std::string::npos);

  run.engine().SetPaused(true);
  auto stored = StoredSave(store);
  EXPECT_EQ(stored.NumLevelCompleted, 7);
  EXPECT_EQ(stored.LastOfflineDateTime.ToIsoString().substr(0, 16), "2024-03-05T09:00");

  // The hour passes while the app is paused. Resuming must leave the 09:00 stamp alone, since it
  // marks when the player went away; quitting then writes 10:00.
  run.world().clock().AdvanceSeconds(3600);
  run.engine().SetPaused(false);  // coming back does nothing
  EXPECT_EQ(StoredSave(store).LastOfflineDateTime, stored.LastOfflineDateTime);

  run.engine().Quit();
  stored = StoredSave(store);
  EXPECT_EQ(stored.LastOfflineDateTime.ToIsoString().substr(0, 16), "2024-03-05T10:00");
}

TEST(Store, OpensTheStorePageOfThisApplication) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.Data().UserData->SetWaitAcceptGDPR(false);
  MainController& main = run.StartLoading();
  EXPECT_TRUE(run.log().Contains("Bundle ID: com.fusecraft.game"));
  main.OpenAppInStore();
  ASSERT_EQ(run.urlOpener.opened().size(), 1u);
  EXPECT_EQ(run.urlOpener.opened()[0],
            "https://play.google.com/store/apps/details?id=com.fusecraft.game");
  // This address already has a query, so the id is joined with & and the existing parameter is
  // kept.
  ShellSettings::Current().StoreDetailsUrl = "https://store.example/app?ref=game";
  EXPECT_EQ(main.StoreUrl(), "https://store.example/app?ref=game&id=com.fusecraft.game");
}

// The general debug switch is on in both rounds and just the log switch changes. The panel exists
// either way; what differs is whether it is active.
TEST(DebugLog, TheConsoleShowsOnlyWithBothDebugSwitches) {
  for (bool logSwitch : {false, true}) {
    fc::MemoryStore store;
    ShellRun run(store);
    run.Data().UserData->SetWaitAcceptGDPR(false);
    ISSettings settings = ISSettings::Get();
    settings.Debugging.EnableDebug = true;
    settings.Debugging.EnableDebugLog = logSwitch;
    run.Load("Loading");
    // Done after the scene is loaded but before its first frame, so that start-up already reads
    // these settings. The component keeps a pointer, so the local copy has to live as long as the
    // frames run.
    fc::GameObject::Find("MainController")->GetComponent<IntegrationSettingManager>()->settings =
        &settings;
    run.Frames(1);
    MainController& main = *run.Main();
    ASSERT_TRUE(main.DebugLogPanel);
    EXPECT_EQ(main.DebugLogPanel->activeSelf(), logSwitch);
    if (!logSwitch) continue;
    fc::Log::Info("a line for the console");
    // The console takes up new log lines on a frame, so its text is read after one.
    run.Frames(1);
    auto* lines = main.DebugLogPanel->FindChild("Lines")->GetComponent<fc::Text>();
    EXPECT_NE(lines->text.find("a line for the console"), std::string::npos);
  }
}

}  // namespace
}  // namespace game::test
