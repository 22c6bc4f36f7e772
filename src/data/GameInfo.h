// Run-time flags shared by several controllers: per-run state (a part of the run's GameContext),
// so every run starts afresh from the values below.
#pragma once

#include <cstdint>

#include "engine/core/DateTime.h"

namespace game {

struct GameInfo {
  int32_t speed = 1;  // game time scale applied when a fight starts
  fc::DateTime TimeLoadingStart = fc::DateTime::MinValue();
  bool IsCampainDayChange = false;
  bool IsLastestCheckNetworkFail = false;
  bool IsLastestCheckInternetFail = false;
  bool IsPopupNoInternetShow = false;
  // A full-screen advertisement paused the app, so the pause is not the player leaving.
  bool IsPauseByShowOtherAds = false;

  // This run's flags.
  static GameInfo& Get();
};

}  // namespace game
