// One switch of the settings popup, bound to the settings record. The toggle's own "on" state
// shows the setting *off* (isOn = not the setting); the child "Background" is the lit look,
// opaque while the setting is on and transparent while it is off.
#pragma once

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace fc {
class Toggle;
}

namespace game {

class ToggleSetting : public BaseController {
 public:
  enum class SettingEnum { MUSIC = 0, SOUND = 1, VIBRATION = 2 };

  SettingEnum SettingType = SettingEnum::MUSIC;

  // The setting this switch stands for, as stored.
  bool SettingOn() const;
  // Shows the stored value again (the popup calls it at every show).
  void Refresh();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnToggle(bool isOn);
  void SetBackground(bool settingOn);

  fc::Ref<fc::Toggle> _toggle;
};

}  // namespace game
