/*
 * Answers the automation driver's questions about sound as JSON and adds the same facts to the
 * general state answer. The switches are read from and written to the DataManager's setting
 * record, while what is playing is asked of the AudioController, which may be absent.
 * RegisterAudioAutomation connects only the two commands; AddSettingsState has to be called by
 * whoever builds the state.
 */
#include "src/audio/AudioAutomation.h"

#include "engine/automation/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "src/audio/AudioController.h"
#include "src/audio/FPSDisplay.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"

namespace game {

namespace {
using Json = fc::AutomationDriver::Json;

Json Switches() {
  const SettingData& s = *DataManager::Instance().SettingData;
  return {{"ok", true}, {"music", s.Music()}, {"sound", s.Sound()}, {"vibration", s.Vibration()}};
}

Json Settings(const Json& cmd) {
  static constexpr const char* kNames[] = {"music", "sound", "vibration"};
  // Checked in full first, so a bad value changes nothing.
  for (const char* name : kNames)
    if (cmd.contains(name) && !cmd[name].is_boolean())
      return {{"ok", false}, {"error", std::string(name) + " must be true or false"}};
  SettingData& s = *DataManager::Instance().SettingData;
  if (cmd.contains("music")) s.SetMusic(cmd["music"].get<bool>());
  if (cmd.contains("sound")) s.SetSound(cmd["sound"].get<bool>());
  if (cmd.contains("vibration")) s.SetVibration(cmd["vibration"].get<bool>());
  // Reads the record again after the setters, so the answer shows what is stored rather than what
  // was asked for.
  return Switches();
}

// A looping effect started twice appears twice in "loops", because the controller keeps one entry
// per start.
Json AudioState() {
  AudioController* audio = AudioController::Instance();
  if (!audio) return {{"ok", true}, {"controller", false}};
  return {{"ok", true},
          {"controller", true},
          {"musicPlaying", audio->IsMusicPlaying()},
          {"volume", audio->Volume()},
          {"loops", audio->SoundEffectLoop}};
}
}  // namespace

void AddSettingsState(nlohmann::json& state) {
  const SettingData& s = *DataManager::Instance().SettingData;
  AudioController* audio = AudioController::Instance();
  // False without a controller, and it stands first in the conditions below, which keeps them from
  // calling IsMusicPlaying through a null pointer.
  const bool unmuted = audio && audio->Volume() > 0.f;
  state["settings"] = {{"music", s.Music()},
                       {"sound", s.Sound()},
                       {"vibration", s.Vibration()},
                       {"musicAudible", unmuted && s.Music() && audio->IsMusicPlaying()},
                       {"soundAudible", unmuted && s.Sound()}};
  auto* main = BaseController::MainController();
  FPSDisplay* fps = main ? main->gameObject()->GetComponentInChildren<FPSDisplay>(true) : nullptr;
  // The key is left out, not set to an empty text, when the readout is absent, hidden or without a
  // label.
  if (fps && fps->IsShowFPS && fps->fpsMeter) state["fps"] = fps->fpsMeter->text;
}

void RegisterAudioAutomation(fc::AutomationDriver& driver) {
  driver.Register("settings", Settings);
  driver.Register("audio", [](const Json&) { return AudioState(); });
}

}  // namespace game
