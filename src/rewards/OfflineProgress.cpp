/*
 * Works out what the player earned while away and hands the amount to the offline-earnings popup;
 * nothing is credited here. Start either leaves the first session out or begins a one-second wait,
 * after which the time since LastOfflineDateTime goes through PaidMinutes and is multiplied by the
 * gem rate.
 */
#include "src/rewards/OfflineProgress.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/battle/LevelSceneManager.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/player/DataManager.h"
#include "src/rewards/PopupOfflineEarning.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"

namespace game {

OfflineProgress::OfflineProgress() { Context().OfflineProgress = this; }

void OfflineProgress::Start() {
  if (!gameObject()->parent()) fc::GameObject::DontDestroyOnLoad(gameObject());
  const SaveGameData& save = *DataManager::Instance().SaveGameData;
  fc::Log::Info(fmt::format("Day {} Session {}", save.UserActiveDay, save.UserActiveSession));
  if (save.UserActiveDay == 0 && save.UserActiveSession == 1) {
    fc::Log::Info("First time playing, not calculate");
    return;
  }
  StartRoutine(CalculateAfterStart());
}

fc::Routine OfflineProgress::CalculateAfterStart() {
  co_await fc::Seconds(1.0);
  CalculateOfflineProgress();
}

std::optional<int32_t> OfflineProgress::PaidMinutes(double awayMinutes, int32_t minOfflineTime) {
  // The negated comparison refuses NaN too. With a floor of 10, 9.9 gives none, 75.8 gives 75 and
  // 600 gives 480.
  if (!(awayMinutes >= static_cast<double>(minOfflineTime))) return std::nullopt;
  // Compared before the cast: years away (a never-stamped record) do not overflow the minutes.
  if (awayMinutes >= static_cast<double>(kMaxMinutes)) return kMaxMinutes;
  return static_cast<int32_t>(std::floor(awayMinutes));
}

void OfflineProgress::CalculateOfflineProgress() {
  const fc::DateTime last = DataManager::Instance().SaveGameData->LastOfflineDateTime;
  const fc::DateTime now = fc::Clock::Now();
  fc::Log::Info(fmt::format("LAST OFFLINE: {0}", last.ToIsoString()));
  fc::Log::Info(fmt::format("NOW: {0}", now.ToIsoString()));
  const double away = (now - last).TotalMinutes();
  fc::Log::Info(fmt::format("Offline for {0} minutes: ", away));
  const auto minutes = PaidMinutes(away, GameConfig::Instance().minOfflineTime);
  if (!minutes) return;
  const int64_t rate = GemManager::Instance().GetOfflineGem();
  // Multiplied in 64 bits: a rate of 3 over 75 minutes gives 225.
  const int64_t amount = rate * *minutes;
  // Stored before the exits below, so lastResult has the outcome even when no popup opens.
  _last = Result{*minutes, amount};
  if (amount <= 0) return;
  auto* main = MainController();
  // A finished level keeps the popup closed; lastResult still holds the amount.
  if (main && main->LevelSceneManager && main->LevelSceneManager->isFinished) return;
  if (main && main->Popup && main->Popup->PopupOfflineEarning)
    main->Popup->PopupOfflineEarning->Show(amount);
}

}  // namespace game
