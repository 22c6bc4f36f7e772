// The player's record of level, gem balance and first-run and consent flags. Every assignment
// through a setter stores the value and then notifies OnValueChanged (the manager writes the
// record), even when the value is the same as before.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "src/player/RecordMembers.h"

namespace game {

// The members, in stored order: type, property name, backing field, fresh value. This one list
// makes the fields, their getters and setters, the stored text and its reading; a new member is
// one line here.
#define GAME_USER_DATA_MEMBERS(X)                           \
  X(int32_t, CurrentLevel, _currentLevel, 0)                \
  X(int64_t, Gem, _gem, 0)                                  \
  X(int32_t, Key, _key, 0)                                  \
  X(bool, IsFirstOpen, _isFirstOpen, true)                  \
  X(bool, ReceiveFirstOpenGem, _receiveFirstOpenGem, false) \
  X(bool, IsFirstTimePlaying, _isFirstTimePlaying, true)    \
  X(bool, IsShowIntro, _isShowIntro, false)                 \
  X(bool, IsAcceptGDPR, _isAcceptGDPR, false)               \
  X(bool, WaitAcceptGDPR, _waitAcceptGDPR, true)            \
  X(bool, IsReceiveFreeSkin, _isReceiveFreeSkin, false)

class UserData : public NotifyingRecord {
 public:
  GAME_USER_DATA_MEMBERS(GAME_RECORD_PROPERTY)

  // The stored text: members in declaration order, no whitespace.
  std::string ToJson() const;
  // A fresh record with every member of the reader's object that fits taken (see RecordReader).
  static UserData FromJson(RecordReader& reader);

 private:
  GAME_USER_DATA_MEMBERS(GAME_RECORD_FIELD)
};

}  // namespace game
