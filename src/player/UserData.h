// The player's record of level, gem balance and first-run and consent flags. Every assignment
// through a setter stores the value and then notifies OnValueChanged (the manager writes the
// record), even when the value is the same as before.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "src/player/RecordJson.h"

namespace game {

class UserData {
 public:
  // Called after every assignment; never stored. Not set while a record is being read.
  std::function<void()> OnValueChanged;

  int32_t CurrentLevel() const { return _currentLevel; }
  void SetCurrentLevel(int32_t value) { _currentLevel = value; Notify(); }
  int64_t Gem() const { return _gem; }
  void SetGem(int64_t value) { _gem = value; Notify(); }
  int32_t Key() const { return _key; }
  void SetKey(int32_t value) { _key = value; Notify(); }
  bool IsFirstOpen() const { return _isFirstOpen; }
  void SetIsFirstOpen(bool value) { _isFirstOpen = value; Notify(); }
  bool ReceiveFirstOpenGem() const { return _receiveFirstOpenGem; }
  void SetReceiveFirstOpenGem(bool value) { _receiveFirstOpenGem = value; Notify(); }
  bool IsFirstTimePlaying() const { return _isFirstTimePlaying; }
  void SetIsFirstTimePlaying(bool value) { _isFirstTimePlaying = value; Notify(); }
  bool IsShowIntro() const { return _isShowIntro; }
  void SetIsShowIntro(bool value) { _isShowIntro = value; Notify(); }
  bool IsAcceptGDPR() const { return _isAcceptGDPR; }
  void SetIsAcceptGDPR(bool value) { _isAcceptGDPR = value; Notify(); }
  bool WaitAcceptGDPR() const { return _waitAcceptGDPR; }
  void SetWaitAcceptGDPR(bool value) { _waitAcceptGDPR = value; Notify(); }
  bool IsReceiveFreeSkin() const { return _isReceiveFreeSkin; }
  void SetIsReceiveFreeSkin(bool value) { _isReceiveFreeSkin = value; Notify(); }

  // The stored text: members in declaration order, no whitespace.
  std::string ToJson() const;
  // A fresh record with every member of the reader's object that fits taken (see RecordReader).
  static UserData FromJson(RecordReader& reader);

 private:
  void Notify() {
    if (OnValueChanged) OnValueChanged();
  }

  int32_t _currentLevel = 0;
  int64_t _gem = 0;
  int32_t _key = 0;
  bool _isFirstOpen = true;
  bool _receiveFirstOpenGem = false;
  bool _isFirstTimePlaying = true;
  bool _isShowIntro = false;
  bool _isAcceptGDPR = false;
  bool _waitAcceptGDPR = true;
  bool _isReceiveFreeSkin = false;
};

}  // namespace game
