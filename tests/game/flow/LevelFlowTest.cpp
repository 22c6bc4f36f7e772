// The level flow: scene choice and the finished state, the free-unit and rate schedules, the
// level changes and their records, and the internet watch.
#include <climits>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "src/audio/PopupNoInternet.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameConfig.h"
#include "src/data/GameInfo.h"
#include "src/rewards/PopupFreeUnit.h"
#include "src/services/AnalyticController.h"
#include "src/services/ISCONST.h"
#include "src/shell/PopupLoading.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

TEST(LevelFlowMod, ZeroKeepsTheValueMinusOneGivesZeroOtherwiseTruncated) {
  struct Case {
    int32_t x, k, expected;
  } cases[] = {{6, 5, 1}, {5, 5, 0},  {-6, 5, -1},      {6, -5, 1}, {7, 0, 7},
               {0, 0, 0}, {7, -1, 0}, {INT_MIN, -1, 0}, {1, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(LevelSceneManager::Mod(c.x, c.k), c.expected) << c.x << " mod " << c.k;
}

TEST(LevelFlow, StartsTheSavedLevelAndRegistersItself) {
  fc::MemoryStore store;
  FlowRun f(store);
  f.run.Data().UserData->SetCurrentLevel(-3);  // a broken record starts at the first level
  TestFlow& flow = f.StartFlow();
  EXPECT_EQ(f.run.Main()->LevelSceneManager.Get(), &flow);
  EXPECT_EQ(flow.CurrentLevel(), 0);
  EXPECT_EQ(f.loads, std::vector<std::string>{"LevelBase"});
  EXPECT_EQ(f.hud->state(), UIGameController::HudState::Start);
  EXPECT_EQ(f.hud->LevelTitle.Get(), nullptr);  // no title object: nothing to write, no crash
  EXPECT_TRUE(f.run.log().Contains("Check Scene Manager: "));
}

TEST(LevelFlow, PassingTheLastLevelFinishesTheRunForGood) {
  fc::MemoryStore store;
  FlowRun f(store);
  f.run.Data().UserData->SetCurrentLevel(49);
  TestFlow& flow = f.StartFlow(50);
  flow.WinLevel();
  f.run.Frames(1);
  EXPECT_EQ(flow.CurrentLevel(), 50);
  EXPECT_EQ(f.run.Data().UserData->CurrentLevel(), 50);
  EXPECT_EQ(f.run.Data().SaveGameData->NumLevelCompleted, 1);
  EXPECT_TRUE(flow.isFinished);
  EXPECT_EQ(f.loads.back(), "LevelComingSoon");
  EXPECT_EQ(f.hud->state(), UIGameController::HudState::ComingSoon);

  flow.GotoLevel(3);  // a level of the table, but the run has finished
  f.run.Frames(1);
  EXPECT_EQ(f.loads.back(), "LevelComingSoon");
  flow.RestartLevel();
  f.run.Frames(1);
  EXPECT_EQ(f.loads.back(), "LevelComingSoon");
}

TEST(LevelFlow, WinningOnAnEmptyTableWrapsToTheFirstLevel) {
  fc::MemoryStore store;
  FlowRun f(store);
  TestFlow& flow = f.StartFlow(0);
  EXPECT_TRUE(flow.isFinished);
  EXPECT_EQ(flow.GetLevelName(0), "LevelComingSoon");
  flow.SkipLevel();
  EXPECT_EQ(flow.CurrentLevel(), 0);
  EXPECT_EQ(f.run.Data().SaveGameData->NumLevelCompleted, 0);  // a skip is not a victory
}

TEST(LevelFlow, GotoLevelOnlyWithinTheTable) {
  fc::MemoryStore store;
  FlowRun f(store);
  TestFlow& flow = f.StartFlow(10);
  for (int32_t bad : {0, -1, 11}) {
    flow.GotoLevel(bad);
    EXPECT_EQ(flow.CurrentLevel(), 0) << bad;
  }
  flow.GotoLevel(10);
  EXPECT_EQ(flow.CurrentLevel(), 9);
  EXPECT_EQ(f.run.Data().UserData->CurrentLevel(), 9);
  flow.SkipLevel();
  EXPECT_EQ(f.run.Data().UserData->CurrentLevel(), 10);
}

TEST(LevelFlow, BossLevelLoadsTheBossSceneWithItsTitle) {
  fc::MemoryStore store;
  FlowRun f(store);
  TestFlow& flow = f.StartFlow();
  auto* title = fc::GameObject::Create("Title");
  fc::GameObject::DontDestroyOnLoad(title);
  f.hud->LevelTitle = title->AddComponent<fc::Text>();
  flow.LoadBossLevel();
  f.run.Frames(1);
  EXPECT_EQ(f.loads.back(), "LevelBoss");
  EXPECT_EQ(f.hud->LevelTitle->text, "LEVEL BOSS");
  flow.RestartLevel();
  f.run.Frames(1);
  EXPECT_EQ(f.loads.back(), "LevelBase");
  EXPECT_EQ(f.hud->LevelTitle->text, "Level 1");
}

// Level starts that offer the free unit, 0.25 s of real time later. These levels are stand-ins
// without a battle, so the popup answers the call by logging that no fight runs and stays
// closed; the call is what the schedule decides.
TEST(LevelFlow, FreeUnitSchedule) {
  struct Case {
    const char* what;
    int32_t level, defeatTimes, lastFreeUnitLevel, byLevels, byDefeats;
    bool opens;
  } cases[] = {
      {"level index 5 with every 5", 5, 0, 0, 5, 5, true},
      {"level index 10", 10, 0, 0, 5, 5, true},
      {"level index 6", 6, 0, 0, 5, 5, false},
      {"already given on this level", 5, 0, 5, 5, 5, false},
      {"never at index 0", 0, 0, 0, 1, 1, false},
      {"levels off, 3rd defeat", 4, 3, 0, -1, 3, true},
      {"levels off, 6th defeat", 4, 6, 0, -1, 3, true},
      {"levels off, 4th defeat", 4, 4, 0, -1, 3, false},
      {"no defeat", 4, 0, 0, -1, 1, false},
      {"defeats every 0: only the 0th... never", 4, 1, 0, -1, 0, false},
      {"defeats off", 4, 3, 0, -1, -1, false},
  };
  for (const auto& c : cases) {
    fc::MemoryStore store;
    FlowRun f(store);
    f.run.Data().UserData->SetCurrentLevel(c.level);
    f.run.Data().SaveGameData->defeatTimes = c.defeatTimes;
    f.run.Data().SaveGameData->lastFreeUnitLevel = c.lastFreeUnitLevel;
    GameConfig::Instance().levelPassedForFreeUnit = c.byLevels;
    GameConfig::Instance().defeatedTimesForFreeUnit = c.byDefeats;
    f.StartFlow();
    fc::Time::SetTimeScale(0.f);  // the delay runs on real time
    const char* call = "=== Game Controller Is Playing? ";
    EXPECT_FALSE(f.run.log().Contains(call)) << c.what;
    f.run.Frames(16);
    EXPECT_EQ(f.run.log().Contains(call), c.opens) << c.what;
    fc::Time::SetTimeScale(1.f);
    GameConfig::ResetForTests();
  }
}

// The level indexes after whose winning the rate popup comes, 1 s later.
std::vector<int32_t> RateOffers(int32_t start, int32_t first, int32_t interval, int32_t wins) {
  fc::MemoryStore store;
  FlowRun f(store);
  f.run.Data().UserData->SetCurrentLevel(start);
  TestFlow& flow = f.StartFlow(60, [&] {
    ISCONST::Get().RemoteConfig.FirstLevelShowRate = first;
    ISCONST::Get().RemoteConfig.NumberLevelBetweenShowRate = interval;
  });
  std::vector<int32_t> offers;
  for (int i = 0; i < wins; ++i) {
    flow.WinLevel();
    f.run.Frames(1);
    EXPECT_FALSE(f.Shown("PopupRate"));
    f.run.Seconds(1.1);
    if (f.Shown("PopupRate")) offers.push_back(flow.CurrentLevel());
    f.Popups().HideAll();
  }
  return offers;
}

TEST(LevelFlow, RateSchedule) {
  EXPECT_EQ(RateOffers(0, 3, 5, 14), (std::vector<int32_t>{3, 8, 13}));
  EXPECT_EQ(RateOffers(0, 3, 1, 14), (std::vector<int32_t>{3}));
  EXPECT_EQ(RateOffers(10, 3, 5, 10), (std::vector<int32_t>{15, 20}));
}

TEST(LevelFlow, NoRateOnceRated) {
  fc::MemoryStore store;
  FlowRun f(store);
  f.run.Data().SettingData->SetHasRate(true);
  TestFlow& flow = f.StartFlow(60, [] { ISCONST::Get().RemoteConfig.FirstLevelShowRate = 1; });
  flow.WinLevel();
  f.run.Seconds(1.5);
  EXPECT_FALSE(f.Shown("PopupRate"));
}

TEST(LevelFlow, StartAndSuccessEvents) {
  fc::MemoryStore store;
  FlowRun f(store);
  TestFlow& flow = f.StartFlow();
  AnalyticController& analytics = *f.run.Main()->AnalyticController;
  auto count = [&](const std::string& name) {
    int n = 0;
    for (const auto& e : analytics.delivered()) n += e.name == name ? 1 : 0;
    return n;
  };
  ASSERT_EQ(count("loading_end"), 1);
  EXPECT_EQ(count("general_user_active"), 1);
  EXPECT_EQ(count("tutorial_begin"), 1);
  EXPECT_EQ(count("level_start"), 1);
  flow.RestartLevel();  // a retry of level index 0 begins the tutorial again
  EXPECT_EQ(count("tutorial_begin"), 2);

  for (int i = 0; i < 5; ++i) {
    flow.WinLevel();
    EXPECT_EQ(count("tutorial_complete"), i >= 2 ? 1 : 0) << i;  // at the end of the frame
    f.run.Frames(1);
    EXPECT_EQ(count("tutorial_complete"), i >= 1 ? 1 : 0) << i;
  }
  EXPECT_EQ(count("campaign_complete_level_5"), 1);
  EXPECT_EQ(count("tutorial_begin"), 2);
  EXPECT_EQ(count("level_start"), 7);
}

TEST(LevelFlow, InternetWatchFromItsLevelOn) {
  fc::MemoryStore store;
  FlowRun f(store);
  TestFlow& flow = f.StartFlow(60, [&] {
    ConfigGame::Get().LevelStartCheckInternet = 3;
    ConfigGame::Get().CheckOnlyInternetReachAbility = false;
    f.run.reachability.Set(fc::NetworkReachability::NotReachable);
  });
  const int before = f.run.reachability.calls();
  f.run.Frames(30);
  EXPECT_EQ(f.run.reachability.calls(), before);  // level 1 is not watched
  EXPECT_FALSE(f.Shown("PopupNoInternet"));
  flow.GotoLevel(2);
  f.run.Frames(30);
  EXPECT_EQ(f.run.reachability.calls(), before);

  flow.GotoLevel(3);
  f.run.Frames(1);
  // The popup opened in the frame whose end loaded the level, and the load hid every popup:
  // the watch must not stay paused by a popup no one sees.
  f.run.Frames(1);
  EXPECT_GT(f.run.reachability.calls(), before);
  EXPECT_TRUE(f.Shown("PopupNoInternet"));
  EXPECT_TRUE(GameInfo::Get().IsPopupNoInternetShow);
  const int during = f.run.reachability.calls();
  f.run.Frames(10);
  EXPECT_EQ(f.run.reachability.calls(), during);  // paused while the popup is up

  // Back online: the web probe comes every 60 s of watching.
  f.run.reachability.Set(fc::NetworkReachability::ReachableViaLocalArea);
  f.Popups().PopupNoInternet->Hide();
  f.run.http.ClearRequests();
  f.run.Seconds(59);
  EXPECT_TRUE(f.run.http.requests().empty());
  f.run.Seconds(2);
  EXPECT_EQ(f.run.http.requests().size(), 1u);
}

TEST(LevelFlow, CheckInternetAgain) {
  fc::MemoryStore store;
  FlowRun f(store);
  TestFlow& flow = f.StartFlow(60, [] {
    ConfigGame::Get().LevelStartCheckInternet = 1;
    ConfigGame::Get().CheckOnlyInternetReachAbility = false;
  });
  f.run.reachability.Set(fc::NetworkReachability::NotReachable);
  flow.CheckInternet();
  EXPECT_TRUE(f.run.log().Contains("==> Check Internet: 0 1"));
  EXPECT_TRUE(f.Shown("PopupNoInternet"));
  f.Popups().HideAll();

  f.run.reachability.Set(fc::NetworkReachability::ReachableViaLocalArea);
  f.run.http.ClearRequests();
  flow.CheckInternet();
  EXPECT_TRUE(f.Shown("PopupLoading"));
  EXPECT_EQ(f.run.http.requests().size(), 1u);

  ConfigGame::Get().LevelStartCheckInternet = 5;  // level 1 is below the watched levels: nothing
  f.Popups().HideAll();
  f.run.reachability.Set(fc::NetworkReachability::NotReachable);
  flow.CheckInternet();
  EXPECT_FALSE(f.Shown("PopupNoInternet"));
}

}  // namespace
}  // namespace game::test
