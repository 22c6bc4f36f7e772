// Run-time flags shared by several controllers; they start afresh at every app start.
#pragma once

#include <cstdint>

#include "engine/core/DateTime.h"

namespace game {

struct GameInfo {
  static inline int32_t speed = 1;  // game time scale applied when a fight starts
  static inline fc::DateTime TimeLoadingStart = fc::DateTime::MinValue();
  static inline bool IsCampainDayChange = false;
  static inline bool IsLastestCheckNetworkFail = false;
  static inline bool IsLastestCheckInternetFail = false;
  static inline bool IsPopupNoInternetShow = false;
  // A full-screen advertisement paused the app, so the pause is not the player leaving.
  static inline bool IsPauseByShowOtherAds = false;

  static void ResetForTests();
};

}  // namespace game
