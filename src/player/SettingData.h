// The switches of the settings screen. Every assignment through a setter stores the value and
// then notifies OnValueChanged (the manager writes the record), even when nothing changed.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "src/player/RecordMembers.h"

namespace game {

// The members, in stored order: type, property name, backing field, fresh value (see
// GAME_USER_DATA_MEMBERS).
#define GAME_SETTING_DATA_MEMBERS(X)         \
  X(bool, HasRate, _hasRate, false)          \
  X(bool, Sound, _sound, true)               \
  X(bool, Music, _music, true)               \
  X(bool, Notification, _notification, true) \
  X(bool, Vibration, _vibration, false)

class SettingData : public NotifyingRecord {
 public:
  GAME_SETTING_DATA_MEMBERS(GAME_RECORD_PROPERTY)

  std::string ToJson() const;
  static SettingData FromJson(RecordReader& reader);

 private:
  GAME_SETTING_DATA_MEMBERS(GAME_RECORD_FIELD)
};

}  // namespace game
