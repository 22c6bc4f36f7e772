/*
 * Translates between a stored setting and a toggle whose state is its inverse. Refresh carries the
 * stored value to the toggle and the background, while OnToggle carries a press back to the
 * record, then logs it. SettingType picks the getter, the setter and the event name, so a new
 * setting needs a case in both switches.
 */
#include "src/audio/ToggleSetting.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "platform/os/Haptics.h"
#include "src/player/DataManager.h"
#include "src/services/AnalyticController.h"
#include "src/shell/MainController.h"
#include "src/shell/ShellServices.h"

namespace game {

namespace {
// The short buzz that answers the vibration switch turned on.
constexpr int kVibrationPulseMs = 80;
}  // namespace

void ToggleSetting::Awake() { _toggle = gameObject()->GetComponent<fc::Toggle>(); }

bool ToggleSetting::SettingOn() const {
  const SettingData& s = *DataManager::Instance().SettingData;
  switch (SettingType) {
    case SettingEnum::MUSIC: return s.Music();
    case SettingEnum::SOUND: return s.Sound();
    case SettingEnum::VIBRATION: return s.Vibration();
  }
  // Reached only by a value outside the enum, which then reads as off.
  return false;
}

void ToggleSetting::Refresh() {
  const bool on = SettingOn();
  // Set without notifying, or a mere refresh would run OnToggle, store the value again and log a
  // change nobody made.
  if (_toggle) _toggle->SetIsOnWithoutNotify(!on);
  SetBackground(on);
}

void ToggleSetting::Start() {
  // Comes before the listener is added and before the toggle check, so the background is right
  // even without a toggle.
  Refresh();
  if (!_toggle) return;
  fc::Ref<ToggleSetting> self(this);
  _toggle->onValueChanged.AddListener([self](bool isOn) {
    if (self) self->OnToggle(isOn);
  });
}

void ToggleSetting::SetBackground(bool settingOn) {
  fc::GameObject* bg = gameObject()->FindChild("Background");
  if (!bg) return;
  const float alpha = settingOn ? 1.f : 0.f;
  if (auto* g = bg->GetComponent<fc::Graphic>()) g->SetAlpha(alpha);
  // A group on it fades the look's children (knob, text) with it.
  if (auto* group = bg->GetComponent<fc::CanvasGroup>()) group->alpha = alpha;
}

// Takes the toggle's raw state: isOn = true means the setting was turned off, so false is stored,
// the background goes transparent and 0 is logged.
void ToggleSetting::OnToggle(bool isOn) {
  SetBackground(!isOn);
  const bool value = !isOn;
  // Each setter stores the record and runs the setting listeners (the music follows at once).
  SettingData& s = *DataManager::Instance().SettingData;
  const char* event = "setting_music";
  switch (SettingType) {
    case SettingEnum::MUSIC: s.SetMusic(value); break;
    case SettingEnum::VIBRATION:
      s.SetVibration(value);
      event = "setting_vibrate";
      // Buzzes only on turning on, as a sample of what was enabled.
      if (value) ShellServices::Get().haptics->Vibrate(kVibrationPulseMs);
      break;
    case SettingEnum::SOUND:
      s.SetSound(value);
      event = "setting_sound";
      break;
  }
  auto* main = MainController();
  if (main && main->AnalyticController)
    main->AnalyticController->LogEvent(event, "value", static_cast<int64_t>(value ? 1 : 0));
}

}  // namespace game
