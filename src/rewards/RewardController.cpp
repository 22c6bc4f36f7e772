#include "src/rewards/RewardController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/ads/AdController.h"
#include "src/battle/GameController.h"
#include "src/player/DataManager.h"
#include "src/rewards/LuckyReward.h"
#include "src/services/ISCONST.h"
#include "src/shell/MainController.h"

namespace game {

void RewardController::Awake() {
  if (auto* main = MainController()) main->RewardController = this;
}

void RewardController::CheckAndShowReward() {
  if (reward) reward->RestartAndStop();
  isShowing = false;
}

void RewardController::Stop() {
  if (reward) reward->Stop();
}

bool RewardController::CheckReward() const {
  auto* main = MainController();
  if (!main || !main->AdController || !main->AdController->IsRewardLoaded()) return false;
  const DataManager& data = DataManager::Instance();
  return data.SaveGameData->justDefeated &&
         data.UserData->CurrentLevel() >= ISCONST::Get().RemoteConfig.LevelForTutorial;
}

void RewardController::Update() {
  if (isShowing || !DataManager::Instance().SaveGameData->justDefeated) return;
  // Only while the player prepares the board: the defeat itself sets the flag while its popup
  // is still up, and the gift belongs to the retry that follows.
  auto* main = MainController();
  if (!main || !main->Game || main->Game->IsFightStarted()) return;
  if (!CheckReward()) return;
  fc::Log::Info("===> LuckyReward available");
  if (reward) {
    reward->gameObject()->SetActive(true);
    reward->Show();
  }
  isShowing = true;
}

}  // namespace game
