#include "src/audio/PopupNoInternet.h"

#include "src/data/GameInfo.h"

namespace game {

void PopupNoInternet::Show() {
  PopupBase::Show();
  GameInfo::Get().IsPopupNoInternetShow = true;
}

void PopupNoInternet::Hide() {
  PopupBase::Hide();
  GameInfo::Get().IsPopupNoInternetShow = false;
}

}  // namespace game
