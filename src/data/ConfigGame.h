// Feature switches of the game; some are overridden by the remote configuration at start.
#pragma once

#include <cstdint>

namespace game {

struct ConfigGame {
  static inline bool EnableAnalytics = true;
  static inline bool EnableAds = true;
  static inline bool EnableRemoteConfig = true;
  static inline bool EnableFCM = true;
  static inline int32_t LastestVersionCode = 1;         // "latest_version_code"
  static inline int32_t LevelStartCheckInternet = 5;    // "level_start_check_internet"
  static inline bool CheckOnlyInternetReachAbility = true;  // "check_only_internet_reach_ability"
  static inline bool EnableCrossPromo = false;           // "enable_cross_promo"
  static inline int32_t LevelForStartShowCrossPromo = 2;  // "level_show_cross_promo"

  // Back to the code values, as at every app start (and between tests).
  static void ResetForTests();
};

}  // namespace game
