// The player's progress: the units on the board, counters for analytics and pacing, one-off gifts
// taken, unlocked unit levels and completed tutorials. Plain members, no notification: the
// manager commits the record with the player action that changed it (and at start, pause, quit).
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "src/player/RecordMembers.h"
#include "src/player/UnitEntity.h"

namespace game {

// The board: units by cell index, kept sorted by cell so the stored text does not depend on the
// order in which units were placed.
using BoardUnits = std::map<int32_t, UnitEntity>;
// Tutorial ids, unit levels or level numbers.
using IdList = std::vector<int32_t>;

// The members, in stored order: type, name (member and stored name alike), fresh value. The
// minimum date-time stands for "never".
#define GAME_SAVE_GAME_DATA_MEMBERS(X)                                                \
  X(int32_t, NumLevelCompleted, NumLevelCompleted, 0)                                 \
  X(int32_t, NumVideoAdView, NumVideoAdView, 0)                                       \
  X(int32_t, NumInterAdView, NumInterAdView, 0)                                       \
  X(int32_t, UserActiveSession, UserActiveSession, 0)                                 \
  X(int32_t, UserActiveDay, UserActiveDay, 0)                                         \
  X(fc::DateTime, LastActiveDateTime, LastActiveDateTime, fc::DateTime::MinValue())   \
  X(fc::DateTime, LastOfflineDateTime, LastOfflineDateTime, fc::DateTime::MinValue()) \
  X(IdList, tutorialComplete, tutorialComplete, {})                                   \
  X(bool, justDefeated, justDefeated, false)                                          \
  X(int32_t, humanOwned, humanOwned, 0)                                               \
  X(int32_t, beastOwned, beastOwned, 1)                                               \
  X(int32_t, lastFreeUnitLevel, lastFreeUnitLevel, 0)                                 \
  X(int32_t, defeatTimes, defeatTimes, 0)                                             \
  X(bool, receiveFreeSpin, receiveFreeSpin, false)                                    \
  X(bool, receiveFreeGacha, receiveFreeGacha, false)                                  \
  X(IdList, humanUnlocked, humanUnlocked, {0})                                        \
  X(IdList, beastUnlocked, beastUnlocked, {0})                                        \
  X(IdList, bossPopupClosed, bossPopupClosed, {})                                     \
  X(BoardUnits, Units, Units, {})

class SaveGameData {
 public:
  GAME_SAVE_GAME_DATA_MEMBERS(GAME_RECORD_FIELD)

  std::string ToJson() const;
  // A fresh record with every member of the reader's object that fits taken. A Units entry whose
  // key is not a decimal cell index, or whose value lacks an integer level or race, is dropped
  // (and noted); the other entries stay.
  static SaveGameData FromJson(RecordReader& reader);
};

}  // namespace game
