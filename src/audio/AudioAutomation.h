// The automation commands of the sound and its switches:
//   {"cmd":"settings"} → {"ok":true,"music":true,"sound":true,"vibration":false}, the switches;
//   {"cmd":"settings","music":false,"sound":false} sets the switches named (each as the settings
//   popup does: stored, then the setting-change listeners run), then answers like the query. A
//   value that is not a boolean is refused and no switch changes.
//   {"cmd":"audio"} → {"ok":true,"controller":true,"musicPlaying":true,"volume":1,"loops":[…]}:
//   what the audio controller plays ("controller" false, and nothing else, when there is none).
// The "state" answer gains "settings" ({"music":…,"sound":…,"vibration":…,"musicAudible":…,
// "soundAudible":…}: the switches as stored, and whether music and effects are heard now) and,
// while the frame-rate readout is shown, "fps" (its text).
#pragma once

#include <nlohmann/json.hpp>

namespace fc {
class AutomationDriver;
}

namespace game {

void RegisterAudioAutomation(fc::AutomationDriver& driver);
void AddSettingsState(nlohmann::json& state);

}  // namespace game
