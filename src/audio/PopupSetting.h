// The settings: the music, sound and vibration switches (ToggleSetting children, each stored
// at once) and a button that opens the privacy policy.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
}

namespace game {

class ToggleSetting;

class PopupSetting : public PopupBase {
 public:
  fc::Ref<fc::Button> BtnRate;  // opens the privacy policy

  // The switches show what is stored at every show (automation may have changed it).
  void Show() override;
  void OpenPrivacyPolicy();

 protected:
  void Start() override;
};

}  // namespace game
