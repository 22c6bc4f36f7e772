// The balance configuration that is not per level: code values, overridden by the shipped asset
// (for fields that are not hidden) and by the remote configuration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/services/RemoteValues.h"

namespace game {

// Prize kinds of the gacha wheel; 0 is no prize.
enum class GachaReward : int {
  Coin = 1,
  CoinX3 = 2,
  MeleeMin = 3,
  MeleeMax = 4,
  RangerMin = 5,
  RangerMax = 6
};

// The enumeration's name ("Coin"), or null for a value without one.
const char* GachaRewardName(GachaReward reward);
std::optional<GachaReward> GachaRewardFromName(const std::string& name);

// One prize of the gacha wheel and its weight in the wheel's weighted pick.
struct GachaRewardWeight {
  GachaReward reward = GachaReward::Coin;
  int32_t weight = 0;
  friend bool operator==(const GachaRewardWeight&, const GachaRewardWeight&) = default;
};

class GameConfig {
 public:
  // The shipped configuration asset, under the assets folder.
  static constexpr const char* kAssetPath = "config/GameConfig";

  // Loaded from the configuration asset at first use.
  static GameConfig& Instance();
  // Drops the instance so the next Instance() loads the asset again (tests; never in the game,
  // where the configuration lives for the whole run).
  static void ResetForTests();

  // The code values overridden by the members of an asset text (an object by field name).
  // Hidden fields, unknown names and values of the wrong type are logged and keep their values;
  // a text that is not a JSON object is logged and leaves every code value.
  static GameConfig FromAssetText(const std::string& text);

  // The gacha track: 12 cells laid in a square ring, four to a side with the corners shared.
  // Each cell holds one prize in the list's order, so a list with fewer prizes than cells would
  // leave cells empty (and at least four cells keep the mid point of a spin, three cells before
  // the target, a different cell).
  static constexpr int kGachaTrackCells = 12;
  // The prizes the game ships (the asset's list): gems on half the cells, the board's weakest
  // units often and its strongest rarely.
  static std::vector<GachaRewardWeight> ShippedGachaRewards();
  // A list with fewer prizes than the track has cells is refused with a logged error, and the
  // shipped list takes its place. True when the list was kept.
  bool CheckGachaRewards();

  // Every remote key with the field's current value, in registration order. The four text keys
  // default to the empty text: the defaults are registered before any remote text exists, and an
  // empty text is the one that never replaces a table.
  RemoteDefaults DefaultConfigs() const;

  // Reads every remote key from the activated values and applies it, in the order of the keys.
  // Integers are read as 64-bit and keep their low 32 bits; an empty text never clears a custom
  // table. A value that does not convert, or an "offer_ad_config" that is not a JSON array of
  // 32-bit integers, stops the update at that key with the earlier keys applied: the reason is
  // logged as an error, written to `error` when given, and the result is false.
  bool UpdateConfigsFromRemote(IRemoteConfigValues& remoteInstance, std::string* error = nullptr);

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
  // Filled by the asset only (no remote key); Instance() refuses a list the gacha track cannot
  // be laid from (CheckGachaRewards).
  std::vector<GachaRewardWeight> gachaRewards;
  bool enableBoss = false;
  std::string customGemConfig;    // hidden
  std::string customLevelConfig;  // hidden
  std::string customBossConfig;   // hidden

 private:
  void ApplyAsset(const std::string& text);
};

}  // namespace game
