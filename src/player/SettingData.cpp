#include "src/player/SettingData.h"

namespace game {

std::string SettingData::ToJson() const {
  nlohmann::ordered_json j;
  j["HasRate"] = _hasRate;
  j["Sound"] = _sound;
  j["Music"] = _music;
  j["Notification"] = _notification;
  j["Vibration"] = _vibration;
  return j.dump();
}

SettingData SettingData::FromJson(RecordReader& reader) {
  SettingData d;
  reader.Bool("HasRate", d._hasRate);
  reader.Bool("Sound", d._sound);
  reader.Bool("Music", d._music);
  reader.Bool("Notification", d._notification);
  reader.Bool("Vibration", d._vibration);
  return d;
}

}  // namespace game
