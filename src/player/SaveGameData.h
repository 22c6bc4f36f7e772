// The player's progress: the units on the board, counters for analytics and pacing, one-off gifts
// taken, unlocked unit levels and completed tutorials. Plain members: changes stay in memory
// until the manager saves the record (at start, pause and quit).
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "src/player/RecordJson.h"
#include "src/player/UnitEntity.h"

namespace game {

class SaveGameData {
 public:
  int32_t NumLevelCompleted = 0;
  int32_t NumVideoAdView = 0;
  int32_t NumInterAdView = 0;
  int32_t UserActiveSession = 0;
  int32_t UserActiveDay = 0;
  // The minimum value stands for "never".
  fc::DateTime LastActiveDateTime = fc::DateTime::MinValue();
  fc::DateTime LastOfflineDateTime = fc::DateTime::MinValue();
  std::vector<int32_t> tutorialComplete;
  bool justDefeated = false;
  int32_t humanOwned = 0;
  int32_t beastOwned = 1;
  int32_t lastFreeUnitLevel = 0;
  int32_t defeatTimes = 0;
  bool receiveFreeSpin = false;
  bool receiveFreeGacha = false;
  std::vector<int32_t> humanUnlocked{0};
  std::vector<int32_t> beastUnlocked{0};
  std::vector<int32_t> bossPopupClosed;
  // By cell index of the board. Kept sorted by cell, so the stored text does not depend on the
  // order in which units were placed.
  std::map<int32_t, UnitEntity> Units;

  std::string ToJson() const;
  // A fresh record with every member of the reader's object that fits taken. A Units entry whose
  // key is not a decimal cell index, or whose value lacks an integer level or race, is dropped
  // (and noted); the other entries stay.
  static SaveGameData FromJson(RecordReader& reader);
};

}  // namespace game
