/*
 * Mirrors the popup's visibility into a shared GameInfo flag from its own Show and Hide, and turns
 * OK into a fresh connection check.
 */
#include "src/audio/PopupNoInternet.h"

#include "engine/ui/Button.h"
#include "src/battle/LevelSceneManager.h"
#include "src/data/GameInfo.h"
#include "src/shell/MainController.h"

namespace game {

void PopupNoInternet::Start() {
  PopupBase::Start();
  fc::Ref<PopupNoInternet> self(this);
  if (BtnOk)
    BtnOk->onClick.AddListener([self] {
      if (self) self->Ok();
    });
}

void PopupNoInternet::Show() {
  PopupBase::Show();
  GameInfo::Get().IsPopupNoInternetShow = true;
}

void PopupNoInternet::Hide() {
  PopupBase::Hide();
  GameInfo::Get().IsPopupNoInternetShow = false;
}

void PopupNoInternet::Ok() {
  // Must come before the check: CheckInternet may show this popup again, and hiding afterwards
  // would close it and clear its flag.
  Hide();
  auto* main = MainController();
  if (main && main->LevelSceneManager) main->LevelSceneManager->CheckInternet();
}

}  // namespace game
