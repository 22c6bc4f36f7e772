// Feature switches of the game; some are overridden by the remote configuration at start. They
// are per-run state (a part of the run's GameContext): every run starts from the values below.
#pragma once

#include <cstdint>
#include <vector>

#include "src/util/SettingField.h"

namespace game {

// Every field once: X(type, name, start value, remote key or "").
#define FC_CONFIG_GAME_FIELDS(X)                                                    \
  X(bool, EnableAnalytics, true, "")                                                \
  X(bool, EnableAds, true, "")                                                      \
  X(bool, EnableRemoteConfig, true, "")                                             \
  X(bool, EnableFCM, true, "")                                                      \
  X(int32_t, LastestVersionCode, 1, "latest_version_code")                          \
  X(int32_t, LevelStartCheckInternet, 5, "level_start_check_internet")              \
  X(bool, CheckOnlyInternetReachAbility, true, "check_only_internet_reach_ability") \
  X(bool, EnableCrossPromo, false, "enable_cross_promo")                            \
  X(int32_t, LevelForStartShowCrossPromo, 2, "level_show_cross_promo")

struct ConfigGame {
  FC_CONFIG_GAME_FIELDS(FC_SETTING_MEMBER)

  // This run's switches.
  static ConfigGame& Get();
  // The fields in declaration order, with their remote keys.
  static const std::vector<SettingField<ConfigGame>>& Fields();
};

}  // namespace game
