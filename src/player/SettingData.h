// The switches of the settings screen. Every assignment through a setter stores the value and
// then notifies OnValueChanged (the manager writes the record), even when nothing changed.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "src/player/RecordJson.h"

namespace game {

class SettingData {
 public:
  // Called after every assignment; never stored. Not set while a record is being read.
  std::function<void()> OnValueChanged;

  bool HasRate() const { return _hasRate; }
  void SetHasRate(bool value) { _hasRate = value; Notify(); }
  bool Sound() const { return _sound; }
  void SetSound(bool value) { _sound = value; Notify(); }
  bool Music() const { return _music; }
  void SetMusic(bool value) { _music = value; Notify(); }
  bool Notification() const { return _notification; }
  void SetNotification(bool value) { _notification = value; Notify(); }
  bool Vibration() const { return _vibration; }
  void SetVibration(bool value) { _vibration = value; Notify(); }

  std::string ToJson() const;
  static SettingData FromJson(RecordReader& reader);

 private:
  void Notify() {
    if (OnValueChanged) OnValueChanged();
  }

  bool _hasRate = false;
  bool _sound = true;
  bool _music = true;
  bool _notification = true;
  bool _vibration = false;
};

}  // namespace game
