// The balance configuration that is not per level: code values, overridden by the shipped asset
// (for fields that are not hidden) and by the remote configuration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

enum class GachaReward : int { Coin = 1, CoinX3 = 2, MeleeMin = 3, MeleeMax = 4, RangerMin = 5, RangerMax = 6 };

struct GachaRewardWeight {
  GachaReward reward = GachaReward::Coin;
  int32_t weight = 0;
};

class GameConfig {
 public:
  // Loaded from the configuration asset at first use.
  static GameConfig& Instance();

  int32_t gemGiftFirstOpen = 5;
  int32_t gemWinLevel = 25;
  int32_t gemOfflineMultiplyByWatchAd = 2;
  int32_t minOfflineTime = 30;
  int32_t levelsPerSection = 10;  // hidden
  bool enableOffer = true;
  bool enableOfferByAds = true;
  int32_t levelsForShowOffer = 10;
  int32_t minOfferUnitLevel = 4;
  int32_t defeatedTimesForShowOffer = 3;
  std::vector<int32_t> offerAdConfig;
  int32_t delayBetweenRewardWave = 1;
  int32_t levelPassedForFreeUnit = 5;
  int32_t defeatedTimesForFreeUnit = 5;
  int32_t levelStartShowGacha = 5;
  std::vector<GachaRewardWeight> gachaRewards;
  bool enableBoss = false;
  std::string customGemConfig;    // hidden
  std::string customLevelConfig;  // hidden
  std::string customBossConfig;   // hidden
};

}  // namespace game
