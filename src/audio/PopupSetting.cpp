/*
 * Binds one button to the privacy policy and rereads the stored switches at each show.
 */
#include "src/audio/PopupSetting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "src/audio/ToggleSetting.h"
#include "src/shell/ShellServices.h"

namespace game {

void PopupSetting::Start() {
  PopupBase::Start();
  fc::Ref<PopupSetting> self(this);
  if (BtnRate)
    BtnRate->onClick.AddListener([self] {
      if (self) self->OpenPrivacyPolicy();
    });
}

void PopupSetting::Show() {
  PopupBase::Show();
  // Refresh changes the toggles without notifying their listeners, so showing the popup stores and
  // logs nothing.
  for (ToggleSetting* t : gameObject()->GetComponentsInChildren<ToggleSetting>(true)) t->Refresh();
}

void PopupSetting::OpenPrivacyPolicy() { game::OpenPrivacyPolicy(); }

}  // namespace game
