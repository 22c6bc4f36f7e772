#include "src/audio/PopupNoInternet.h"

#include "src/data/GameInfo.h"

namespace game {

void PopupNoInternet::Show() {
  PopupBase::Show();
  GameInfo::IsPopupNoInternetShow = true;
}

void PopupNoInternet::Hide() {
  PopupBase::Hide();
  GameInfo::IsPopupNoInternetShow = false;
}

}  // namespace game
