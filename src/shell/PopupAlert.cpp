/*
 * Turns off the close interstitial and wires OK straight to Hide, so dismissing through OK runs
 * HideCallback but not the CloseCallback list.
 */
#include "src/shell/PopupAlert.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void PopupAlert::Start() {
  PopupBase::Start();
  showInterWhenClose = false;
  if (BtnOk) {
    fc::Ref<PopupAlert> self(this);
    BtnOk->onClick.AddListener([self] {
      if (self) self->Hide();
    });
  }
}

void PopupAlert::Show(const std::string& msg) {
  if (DescText) DescText->text = msg;
  PopupBase::Show();
}

}  // namespace game
