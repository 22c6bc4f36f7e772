/*
 * Adapts the victory popup to a lost level. Start, Show, DisableButton and EnableButton run the
 * base version first and then handle the retry button, while RewardFor and SetFinalAction supply
 * the amount and the closing action. Retry earns the same reward as it leaves, but puts a
 * boss-level load in place of the usual final action.
 */
#include "src/rewards/PopupDefeat.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "src/battle/LevelSceneManager.h"
#include "src/battle/UIGameController.h"
#include "src/data/BossRsd.h"
#include "src/data/GemManager.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupController.h"

namespace game {

void PopupDefeat::Start() {
  PopupVictory::Start();
  fc::Ref<PopupDefeat> self(this);
  if (retryButton)
    retryButton->onClick.AddListener([self] {
      if (self) self->OnRetry();
    });
}

int64_t PopupDefeat::RewardFor(bool isBossMode) const {
  return isBossMode ? BossRsd::Instance().GetGemLoseForLevel()
                    : GemManager::Instance().GetGemLoseForLevel();
}

void PopupDefeat::SetFinalAction(bool /*isBossMode*/) {
  auto* main = MainController();
  if (!main || !main->Popup) return;
  main->Popup->FinalAction = RecordBossOfferClosedAndRestart;
}

void PopupDefeat::Show(bool isBossMode) {
  PopupVictory::Show(isBossMode);
  // Set on every show in both directions, because DisableButton may have left the button hidden
  // the last time.
  if (retryButton) retryButton->gameObject()->SetActive(isBossMode);
}

void PopupDefeat::DisableButton() {
  PopupVictory::DisableButton();
  if (retryButton) retryButton->gameObject()->SetActive(false);
}

void PopupDefeat::EnableButton() {
  PopupVictory::EnableButton();
  if (retryButton) retryButton->gameObject()->SetActive(true);
}

void PopupDefeat::OnRetry() {
  // Hidden before anything is paid, so a second tap on retry cannot earn GemEarn twice.
  DisableButton();
  ShowEffect();
  PlayCoinSound();
  LogEarn(GemEarn);
  auto* main = MainController();
  if (main && main->UIGame) main->UIGame->ShowInterAds("Defeat");
  if (main && main->Popup)
    main->Popup->FinalAction = [] {
      auto* m = BaseController::MainController();
      if (m && m->LevelSceneManager) m->LevelSceneManager->LoadBossLevel();
    };
  DelayAddGem(kCollectDelay, GemEarn);
}

}  // namespace game
