/*
 * Wires play to the boss level load followed by Hide, and adds a CloseCallback entry that records
 * the level. Only the close button runs CloseCallback, so pressing play does not record the level
 * here.
 */
#include "src/shell/PopupBoss.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "src/ads/ButtonAd.h"
#include "src/player/DataManager.h"
#include "src/shell/LevelSceneManager.h"
#include "src/shell/MainController.h"

namespace game {

void PopupBoss::Start() {
  PopupBase::Start();
  fc::Ref<PopupBoss> self(this);
  if (btnPlay && btnPlay->button)
    btnPlay->button->onClick.AddListener([self] {
      if (!self) return;
      auto* main = MainController();
      if (main && main->LevelSceneManager) main->LevelSceneManager->LoadBossLevel();
      // Tested again in case the popup is gone after the load call.
      if (self) self->Hide();
    });
  CloseCallback.push_back([] {
    DataManager& data = DataManager::Instance();
    // The stored number is one above CurrentLevel(): a current level of 4 records 5.
    const int32_t level = data.UserData->CurrentLevel() + 1;
    auto& closed = data.SaveGameData->bossPopupClosed;
    // Once is enough: the list is only asked whether it holds the level.
    if (std::find(closed.begin(), closed.end(), level) == closed.end()) closed.push_back(level);
  });
}

}  // namespace game
