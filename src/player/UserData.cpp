#include "src/player/UserData.h"

namespace game {

std::string UserData::ToJson() const {
  nlohmann::ordered_json j;
  j["CurrentLevel"] = _currentLevel;
  j["Gem"] = _gem;
  j["Key"] = _key;
  j["IsFirstOpen"] = _isFirstOpen;
  j["ReceiveFirstOpenGem"] = _receiveFirstOpenGem;
  j["IsFirstTimePlaying"] = _isFirstTimePlaying;
  j["IsShowIntro"] = _isShowIntro;
  j["IsAcceptGDPR"] = _isAcceptGDPR;
  j["WaitAcceptGDPR"] = _waitAcceptGDPR;
  j["IsReceiveFreeSkin"] = _isReceiveFreeSkin;
  return j.dump();
}

UserData UserData::FromJson(RecordReader& reader) {
  UserData d;
  reader.Int("CurrentLevel", d._currentLevel);
  reader.Long("Gem", d._gem);
  reader.Int("Key", d._key);
  reader.Bool("IsFirstOpen", d._isFirstOpen);
  reader.Bool("ReceiveFirstOpenGem", d._receiveFirstOpenGem);
  reader.Bool("IsFirstTimePlaying", d._isFirstTimePlaying);
  reader.Bool("IsShowIntro", d._isShowIntro);
  reader.Bool("IsAcceptGDPR", d._isAcceptGDPR);
  reader.Bool("WaitAcceptGDPR", d._waitAcceptGDPR);
  reader.Bool("IsReceiveFreeSkin", d._isReceiveFreeSkin);
  return d;
}

}  // namespace game
