// The economy tables of normal levels (unit prices, victory and defeat payouts, offline rates,
// lucky-reward multipliers) and every gem amount that depends on the level, loaded once from the
// asset "FusecraftRSD".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/data/rsd/RSDAsset.h"
#include "src/player/Race.h"

namespace game {

class CostDOB : public RSDObject {
 public:
  static constexpr const char* kRSDName = "CostDOB";
  static void DescribeColumns(RSDColumns<CostDOB>& c);
  int32_t Lv = 0;
  int32_t Cost = 0;        // price of the first unit of a race on this level
  int32_t IncPerUnit = 0;  // added per unit of that race already bought
  std::string ToString() const;
};

class EarnDOB : public RSDObject {
 public:
  static constexpr const char* kRSDName = "EarnDOB";
  static void DescribeColumns(RSDColumns<EarnDOB>& c);
  int32_t Lv = 0;
  int32_t LoseMin = 0, LoseMax = 0;  // defeat payout, upper bound excluded
  int32_t WinMin = 0, WinMax = 0;    // victory payout, upper bound excluded
  std::string ToString() const;
};

class OfflineDOB : public RSDObject {
 public:
  static constexpr const char* kRSDName = "OfflineDOB";
  static void DescribeColumns(RSDColumns<OfflineDOB>& c);
  int32_t Lv = 0;
  std::string GemPerMinute;  // a decimal integer written as text
  std::string ToString() const;
};

class RewardDOB : public RSDObject {
 public:
  static constexpr const char* kRSDName = "RewardDOB";
  static void DescribeColumns(RSDColumns<RewardDOB>& c);
  int32_t Lv = 0;
  int32_t Multiply = 0;  // multiplier of the lucky reward
};

// A payout drawn from [min, max) with the engine's shared random source (min when equal). An
// upper bound below the lower one is a table error: it is warned about (naming `what`) and min
// is paid, the amount the designer wrote as the lowest.
int64_t DrawPayout(int32_t min, int32_t max, const std::string& what);

// Cost + IncPerUnit x owned in 32-bit signed arithmetic: wraps around like it, without overflow.
int32_t UnitPrice(int32_t cost, int32_t incPerUnit, int32_t owned);

class GemManager {
 public:
  static constexpr const char* kCostSheet = "Cost";
  static constexpr const char* kEarnSheet = "Earn";
  static constexpr const char* kOfflineSheet = "Offline";
  static constexpr const char* kRewardSheet = "Reward";

  // The one manager, loaded at first use (with GameConfig's customGemConfig when set).
  static GemManager& Instance();
  static void ResetForTests();

  // Every amount below reads UserData.CurrentLevel at the call. A level without a row uses the
  // nearest row (see RowForLevel); an empty table gives 0.
  int64_t GetPriceOfUnit(Race race) const;
  int64_t GetCostOfUnit(int32_t level, Race race) const;
  int64_t GetGemWinForLevel() const;
  int64_t GetGemWinForPreviousLevel() const;
  int64_t GetGemLoseForLevel() const;
  int64_t GetLuckyRewardGem() const;
  // 0 (warned) when GemPerMinute is not a 32-bit decimal integer.
  int64_t GetOfflineGem() const;

  // Exact lookups: the first row with that Lv, or null.
  std::shared_ptr<const CostDOB> CostDataByLevel(int32_t level) const;
  std::shared_ptr<const EarnDOB> EarnDataByLevel(int32_t level) const;
  std::shared_ptr<const OfflineDOB> OfflineDataByLevel(int32_t level) const;
  std::shared_ptr<const RewardDOB> RewardDataByLevel(int32_t level) const;

  const std::vector<std::shared_ptr<CostDOB>>& CostRows() const { return _costDB; }
  const std::vector<std::shared_ptr<EarnDOB>>& EarnRows() const { return _earnDB; }
  const std::vector<std::shared_ptr<OfflineDOB>>& OfflineRows() const { return _offlineDB; }
  const std::vector<std::shared_ptr<RewardDOB>>& RewardRows() const { return _rewardDB; }

  std::shared_ptr<RSDAsset> DataAsset;

 private:
  GemManager();
  int64_t WinFor(int32_t level) const;

  std::vector<std::shared_ptr<CostDOB>> _costDB;
  std::vector<std::shared_ptr<EarnDOB>> _earnDB;
  std::vector<std::shared_ptr<OfflineDOB>> _offlineDB;
  std::vector<std::shared_ptr<RewardDOB>> _rewardDB;
};

}  // namespace game
