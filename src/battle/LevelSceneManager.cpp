/*
 * Moves the player through the levels. One index, _currentLevel, drives everything: winning,
 * skipping or jumping changes it and writes it to the user data, then LoadNextLevel turns it into
 * a scene, sets up the HUD, logs the start and checks for a free unit. A scene-loaded listener
 * hides the popups after each load, which is why popups tied to a level start or a win are opened
 * with a delay. Separately, Update watches the connection once the configured level is reached.
 */
#include "src/battle/LevelSceneManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "src/ads/AdController.h"
#include "src/audio/PopupNoInternet.h"
#include "src/audio/PopupRate.h"
#include "src/battle/FlowAnalytics.h"
#include "src/battle/UIGameController.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameConfig.h"
#include "src/data/GameInfo.h"
#include "src/data/LevelManager.h"
#include "src/player/DataManager.h"
#include "src/rewards/PopupFreeUnit.h"
#include "src/scenes/LevelScenes.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"
#include "src/shell/PopupLoading.h"

namespace game {

namespace {

UIGameController* Hud() {
  auto* main = BaseController::MainController();
  return main ? main->UIGame.Get() : nullptr;
}

PopupController* Popups() {
  auto* main = BaseController::MainController();
  return main ? main->Popup.Get() : nullptr;
}

}  // namespace

int32_t LevelSceneManager::Mod(int32_t x, int32_t k) {
  if (k == 0) return x;
  if (k == -1) return 0;  // also keeps INT_MIN % -1 from overflowing
  return x % k;
}

void LevelSceneManager::Awake() {
  if (auto* main = MainController()) main->LevelSceneManager = this;
  // The index is used in comparisons and level numbers, so a negative saved value starts at 0.
  _currentLevel = std::max(0, DataManager::Instance().UserData->CurrentLevel());
}

void LevelSceneManager::Start() {
  if (!gameObject()->parent()) fc::GameObject::DontDestroyOnLoad(gameObject());
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  const double loading = (fc::Clock::Now() - GameInfo::Get().TimeLoadingStart).TotalSeconds();
  // A loading start that was never stamped would give a time of centuries: report 0 instead.
  const int64_t loadingTime = GameInfo::Get().TimeLoadingStart == fc::DateTime::MinValue()
                                  ? 0
                                  : static_cast<int64_t>(std::ceil(loading));
  // Part seconds are rounded up: 2.1 seconds is reported as 3.
  FlowAnalytics::LogEvent("loading_end", "loading_time", loadingTime);
  FlowAnalytics::LogGeneralUserActive(save.UserActiveDay, save.UserActiveSession);
  // The day and session milestones carry no parameters (the number is in the name).
  if (save.UserActiveDay <= 30 && GameInfo::Get().IsCampainDayChange)
    FlowAnalytics::LogEvent("campaign_day_" + std::to_string(save.UserActiveDay));
  if (save.UserActiveSession <= 30)
    FlowAnalytics::LogEvent("campaign_session_" + std::to_string(save.UserActiveSession));

  if (auto* engine = fc::Engine::Current()) {
    // The lambda captures nothing and looks the popups up on each load, so it holds no pointer
    // that could go stale. The returned handle is kept for OnDestroy.
    _sceneListener = engine->scenes().AddSceneLoaded([](fc::Scene&, fc::LoadSceneMode) {
      auto* popups = Popups();
      if (!popups) return;
      popups->HideAll();
      // Hiding all runs no popup's hide hook: a no-internet popup hidden this way would leave
      // the watch paused for the rest of the run. It comes back at the next watched frame.
      if (!popups->PopupNoInternet || !popups->PopupNoInternet->IsShown())
        GameInfo::Get().IsPopupNoInternetShow = false;
    });
  }

  // The first rating level stands unless the player is already past it. With a first level of 5, a
  // gap of 10 and a current index of 8, the next one is 18; at index 5 it stays 5.
  _levelForRate = ISCONST::Get().RemoteConfig.FirstLevelShowRate;
  if (ISCONST::Get().RemoteConfig.FirstLevelShowRate < _currentLevel)
    _levelForRate = _currentLevel + ISCONST::Get().RemoteConfig.NumberLevelBetweenShowRate;
  // Comes last so that the listener is already in place for this first load and the rating level
  // is set.
  LoadNextLevel();
}

void LevelSceneManager::OnDestroy() {
  // A handle of 0 means nothing was registered, as when Start found no engine.
  if (_sceneListener)
    if (auto* engine = fc::Engine::Current()) engine->scenes().RemoveSceneLoaded(_sceneListener);
  _sceneListener = 0;
  BaseController::OnDestroy();
}

int32_t LevelSceneManager::GetNumLevel() const { return LevelManager::Instance().NumberLevel(); }

// The index does not affect the choice. CurrentLevelId is written only when a playable level is
// named, so it keeps its former value when the table is empty.
std::string LevelSceneManager::GetLevelName(int32_t /*index*/) const {
  // Every normal level is the one scene "LevelBase" filled from the level table; without a
  // table there is no level to play.
  if (GetNumLevel() <= 0) return kLevelComingSoonScene;
  CurrentLevelId = kLevelBaseScene;
  return kLevelBaseScene;
}

void LevelSceneManager::LoadScene(const std::string& name) {
  auto* engine = fc::Engine::Current();
  if (!engine) return;
  if (!engine->scenes().LoadScene(name)) fc::Log::Error("LevelSceneManager: cannot load " + name);
}

void LevelSceneManager::LoadNextLevel() {
  std::string scene;
  // With a table of 10, index 9 is the last playable one and index 10 sets isFinished. The flag
  // then outranks the index: even after a wrap back to 0, the coming-soon scene is chosen.
  if (_currentLevel < GetNumLevel()) {
    scene = isFinished ? kLevelComingSoonScene : GetLevelName(_currentLevel);
  } else {
    isFinished = true;
    scene = kLevelComingSoonScene;
  }
  LoadScene(scene);

  if (auto* hud = Hud()) {
    if (isFinished)
      hud->SetUIComingSoon();
    else
      hud->SetUIOnPlaying();
    // SetUIOnPlaying has already written a title from the saved level; this one uses the flow's
    // own index and also covers the coming-soon case, where no title was set.
    hud->SetLevelTitle(_currentLevel);
  }
  if (_currentLevel == 0) FlowAnalytics::LogEvent("tutorial_begin");
  FlowAnalytics::LogLevelStart(_currentLevel + 1);
  CheckFreeUnit();

  auto* engine = fc::Engine::Current();
  fc::Scene* active = engine ? engine->scenes().activeScene() : nullptr;
  fc::Log::Info("Check Scene Manager: " + (active ? active->name() : std::string("null")) + " " +
                std::to_string(engine ? engine->scenes().sceneCount() : 0));
}

bool LevelSceneManager::FreeUnitDue(int32_t levelIndex, bool finished) {
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  if (finished || levelIndex == 0 || save.lastFreeUnitLevel == levelIndex) return false;
  const GameConfig& config = GameConfig::Instance();
  // With a step of 3, indexes 3, 6 and 9 match, since 4, 7 and 10 each leave 1. A step of 0, 1 or
  // -1 never matches beyond index 0, which turns this rule off.
  const bool byLevels = Mod(levelIndex + 1, config.levelPassedForFreeUnit) == 1;
  // Zero defeats must be ruled out first, because 0 + 1 leaves 1 for a step of 2 or more and would
  // offer the unit without a loss. With a step of 3, the offer comes at 3 and 6 defeats.
  const bool byDefeats =
      save.defeatTimes != 0 && Mod(save.defeatTimes + 1, config.defeatedTimesForFreeUnit) == 1;
  return byLevels || byDefeats;
}

void LevelSceneManager::CheckFreeUnit() {
  if (!FreeUnitDue(_currentLevel, isFinished)) return;
  // Shown at once, the popup would be hidden again by the listener when the requested scene
  // finishes loading. The popup is looked up when the delay ends, not now.
  Invoke(
      [] {
        auto* popups = Popups();
        if (popups && popups->PopupFreeUnit) popups->PopupFreeUnit->Show();
      },
      kFreeUnitDelay, true);
}

void LevelSceneManager::CalculateCurrentLevel() {
  // One step past the end is a valid resting place, meaning the table is finished; the step after
  // that wraps. With 10 levels, 9 goes to 10 and 10 goes to 0.
  if (_currentLevel < GetNumLevel())
    ++_currentLevel;
  else
    _currentLevel = 0;
  DataManager::Instance().UserData->SetCurrentLevel(_currentLevel);
}

void LevelSceneManager::WinLevel() {
  // The next level and the count of levels won are one action.
  DataManager::Action won(DataManager::Instance());
  // The index must advance first: the rating check, the logging routine and LoadNextLevel all read
  // the new value.
  CalculateCurrentLevel();
  ++DataManager::Instance().SaveGameData->NumLevelCompleted;
  ShowRate();
  StartRoutine(SuccessLogging());
  LoadNextLevel();
}

void LevelSceneManager::ShowRate() {
  if (DataManager::Instance().SettingData->HasRate()) return;
  // The popup is due only on an exact match. The target moves on at a later win: with 18 and a gap
  // of 10, index 18 asks for the rating and index 19 moves the target to 28. It moves one gap per
  // win, however far behind it is.
  if (_currentLevel == _levelForRate) {
    StartRoutine(ShowRateLater());
  } else if (_levelForRate < _currentLevel) {
    _levelForRate += ISCONST::Get().RemoteConfig.NumberLevelBetweenShowRate;
  }
}

fc::Routine LevelSceneManager::ShowRateLater() {
  co_await fc::Seconds(kRateDelay);
  auto* popups = Popups();
  if (popups && popups->PopupRate) popups->PopupRate->Show();
}

fc::Routine LevelSceneManager::SuccessLogging() {
  co_await fc::EndOfFrame();
  // The index has already advanced, so 2 means the level with index 1 was just won.
  if (_currentLevel == 2) FlowAnalytics::LogEvent("tutorial_complete");
  const int32_t completed = DataManager::Instance().SaveGameData->NumLevelCompleted;
  // Logged at 5, 10 and so on up to 50 wins.
  if (completed % 5 == 0 && completed <= 50)
    FlowAnalytics::LogCampaignEvent("campaign_complete_level_" + std::to_string(completed));
}

void LevelSceneManager::RestartLevel() {
  DataManager::Instance().UserData->SetCurrentLevel(_currentLevel);
  LoadNextLevel();
}

// Unlike a win, a skip adds nothing to NumLevelCompleted and does not check the rating.
void LevelSceneManager::SkipLevel() {
  CalculateCurrentLevel();
  LoadNextLevel();
}

void LevelSceneManager::GotoLevel(int32_t level) {
  if (level < 1 || level > GetNumLevel()) return;
  // Players count from 1 and the index from 0, so level 3 is index 2.
  _currentLevel = level - 1;
  DataManager::Instance().UserData->SetCurrentLevel(_currentLevel);
  LoadNextLevel();
}

// The index is left alone, so the next LoadNextLevel returns to the normal level the player was
// on.
void LevelSceneManager::LoadBossLevel() {
  if (_currentLevel >= GetNumLevel()) isFinished = true;
  LoadScene(kLevelBossScene);
  if (auto* hud = Hud()) {
    if (isFinished)
      hud->SetUIComingSoon();
    else
      hud->SetUIOnPlaying();
    // Must follow SetUIOnPlaying, which writes a normal level title that this one replaces.
    hud->SetLevelBoss();
  }
  FlowAnalytics::LogLevelBoss(_currentLevel + 1);
}

void LevelSceneManager::Update() {
  // The setting counts levels from 1: a value of 5 starts the watch at index 4. Nothing is checked
  // while the no-internet popup is flagged as open.
  if (GameInfo::Get().IsPopupNoInternetShow ||
      _currentLevel + 1 < ConfigGame::Get().LevelStartCheckInternet)
    return;
  auto* main = MainController();
  if (!main) return;
  main->CheckInternetReachable();
  if (!ConfigGame::Get().CheckOnlyInternetReachAbility) {
    // Reachability is asked on each watched frame, but the connection check only once _tick has
    // gathered 60 seconds. Since _tick starts at 0, the first check comes after a full interval.
    if (_tick >= _timeCheck) {
      main->CheckInternetConnect();
      _tick = 0.f;
    }
    _tick += fc::Time::deltaTime();
  }
  if (GameInfo::Get().IsLastestCheckNetworkFail || GameInfo::Get().IsLastestCheckInternetFail) {
    auto* popups = Popups();
    if (popups && popups->PopupNoInternet) popups->PopupNoInternet->Show();
  }
}

void LevelSceneManager::CheckInternet() {
  fc::Log::Info("==> Check Internet: " + std::to_string(_currentLevel) + " " +
                std::to_string(ConfigGame::Get().LevelStartCheckInternet));
  if (_currentLevel + 1 < ConfigGame::Get().LevelStartCheckInternet) return;
  auto* main = MainController();
  if (!main) return;
  // Read before the new check, so that it tells how the previous one ended even if that check
  // updates the flag.
  const bool previousFailed = GameInfo::Get().IsLastestCheckNetworkFail;
  auto* popups = Popups();
  if (!main->CheckInternetReachable()) {
    if (popups && popups->PopupNoInternet) popups->PopupNoInternet->Show();
    return;
  }
  // With the connection check enabled, this method ends while the loading popup is up and does not
  // reload ads itself. The reload below belongs to the reachability-only mode, and only after an
  // earlier failure.
  if (!ConfigGame::Get().CheckOnlyInternetReachAbility) {
    if (popups && popups->PopupLoading) popups->PopupLoading->Show();
    main->CheckInternetConnect();
    return;
  }
  if (previousFailed && main->AdController) main->AdController->ReloadRewardAndInterAds();
}

}  // namespace game
