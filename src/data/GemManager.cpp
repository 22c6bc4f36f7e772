/*
 * Loads the four gem tables once and turns their rows into unit prices, fight payouts, the lucky
 * reward and the offline rate. The player's level and owned-unit counts come from DataManager,
 * RowForLevel picks the row, and a method without a row gives 0. The amounts are only returned:
 * nothing here credits the player or changes the save. The tables are fixed when the manager is
 * built, so later changes to customGemConfig do not reach it.
 */
#include "src/data/GemManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "src/data/DATA_RESOURCES.h"
#include "src/data/GameConfig.h"
#include "src/data/rsd/RSDConverter.h"
#include "src/data/rsd/RSDSerializer.h"
#include "src/data/rsd/RowLookup.h"
#include "src/data/rsd/TableLoader.h"
#include "src/player/DataManager.h"
#include "src/util/GameContext.h"
#include "src/util/RandomExtensions.h"

namespace game {

namespace {

std::unique_ptr<GemManager>& Holder() {
  // One per run: a part of the run's context.
  struct Slot {
    std::unique_ptr<GemManager> held;
  };
  return Context().Part<Slot>().held;
}

// The stored number is one less than the level being played. With 4 stored, GetGemWinForLevel asks
// for level 5 and GetGemWinForPreviousLevel for level 4.
int32_t CurrentLevel() { return DataManager::Instance().UserData->CurrentLevel(); }

const char* kOwner = "GemManager";

}  // namespace

void CostDOB::DescribeColumns(RSDColumns<CostDOB>& c) {
  c.Property("Lv", &CostDOB::Lv)
      .Property("Cost", &CostDOB::Cost)
      .Property("IncPerUnit", &CostDOB::IncPerUnit);
}

void EarnDOB::DescribeColumns(RSDColumns<EarnDOB>& c) {
  c.Property("Lv", &EarnDOB::Lv)
      .Property("LoseMin", &EarnDOB::LoseMin)
      .Property("LoseMax", &EarnDOB::LoseMax)
      .Property("WinMin", &EarnDOB::WinMin)
      .Property("WinMax", &EarnDOB::WinMax);
}

void OfflineDOB::DescribeColumns(RSDColumns<OfflineDOB>& c) {
  c.Property("Lv", &OfflineDOB::Lv).Property("GemPerMinute", &OfflineDOB::GemPerMinute);
}

void RewardDOB::DescribeColumns(RSDColumns<RewardDOB>& c) {
  c.Property("Lv", &RewardDOB::Lv).Property("Multiply", &RewardDOB::Multiply);
}

std::string CostDOB::ToString() const {
  return fmt::format(
      "<b>--- Gem Config Level ---</b>\n<b>Level:</b> {0}\n<b>Base Cost:</b> {1}\n"
      "<b>Cost Increase Per Unit:</b> {2}\n",
      Lv, Cost, IncPerUnit);
}

std::string EarnDOB::ToString() const {
  return "<b>--- Earn Level " + std::to_string(Lv) + " ---</b>\n" +
         fmt::format("<b>Lose: {0} - {1} </b>\n", LoseMin, LoseMax) +
         fmt::format("<b>Win: {0} - {1} </b>\n", WinMin, WinMax);
}

std::string OfflineDOB::ToString() const {
  return fmt::format(
      "<b>--- Offline config ---</b>\n<b>Level:</b> {0}\n<b>Earn per minute:</b> {1}\n", Lv,
      GemPerMinute);
}

// Reversed bounds pay the lower bound without a draw: min 50 and max 40 pay 50. `what` serves only
// to name the row and column in the warning.
int64_t DrawPayout(int32_t min, int32_t max, const std::string& what) {
  if (max < min) {
    fc::Log::Warning(fmt::format("{}: the upper bound {} is below the lower bound {}; paying {}",
                                 what, max, min, min));
    return min;
  }
  return fc::Random::Range(min, max);
}

// A cost of 100 with 10 per unit and 3 owned gives 130. Signed overflow would be undefined, so the
// sum is unsigned: 2147483647 plus 1 comes out as -2147483648.
int32_t UnitPrice(int32_t cost, int32_t incPerUnit, int32_t owned) {
  // Unsigned arithmetic wraps by definition; the conversion back is modular since C++20.
  uint32_t sum = static_cast<uint32_t>(cost) +
                 static_cast<uint32_t>(incPerUnit) * static_cast<uint32_t>(owned);
  return static_cast<int32_t>(sum);
}

GemManager& GemManager::Instance() {
  auto& m = Holder();
  // The slot is filled only after the constructor returns, so nothing called from the constructor
  // may use Instance(): it would start a second construction.
  if (!m) m.reset(new GemManager());
  return *m;
}

void GemManager::ResetForTests() { Holder().reset(); }

GemManager::GemManager() {
  // The sheet descriptions below refer to row types by name, so the types are registered before
  // the table is loaded.
  RSDTypes::Register<CostDOB>();
  RSDTypes::Register<EarnDOB>();
  RSDTypes::Register<OfflineDOB>();
  RSDTypes::Register<RewardDOB>();
  TableSource source;
  source.assetName = DATA_RESOURCES::GEM_RSD_ASSET;
  // Read once, here. An empty text means no custom table.
  source.customText = GameConfig::Instance().customGemConfig;
  source.sheets = {RSDSheetDesc(kCostSheet, CostDOB::kRSDName),
                   RSDSheetDesc(kEarnSheet, EarnDOB::kRSDName),
                   RSDSheetDesc(kOfflineSheet, OfflineDOB::kRSDName),
                   RSDSheetDesc(kRewardSheet, RewardDOB::kRSDName)};
  source.owner = kOwner;
  DataAsset = LoadTableAsset(source);
  _costDB = DataAsset->GetSheet<CostDOB>(kCostSheet);
  _earnDB = DataAsset->GetSheet<EarnDOB>(kEarnSheet);
  _offlineDB = DataAsset->GetSheet<OfflineDOB>(kOfflineSheet);
  _rewardDB = DataAsset->GetSheet<RewardDOB>(kRewardSheet);
}

std::shared_ptr<const CostDOB> GemManager::CostDataByLevel(int32_t level) const {
  return RowByLevel(_costDB, level);
}
std::shared_ptr<const EarnDOB> GemManager::EarnDataByLevel(int32_t level) const {
  return RowByLevel(_earnDB, level);
}
std::shared_ptr<const OfflineDOB> GemManager::OfflineDataByLevel(int32_t level) const {
  return RowByLevel(_offlineDB, level);
}
std::shared_ptr<const RewardDOB> GemManager::RewardDataByLevel(int32_t level) const {
  return RowByLevel(_rewardDB, level);
}

int64_t GemManager::GetPriceOfUnit(Race race) const {
  return GetCostOfUnit(CurrentLevel() + 1, race);
}

int64_t GemManager::GetCostOfUnit(int32_t level, Race race) const {
  // A level without a row of its own uses the nearest one, so a null row means the sheet is empty.
  auto row = RowForLevel(_costDB, level, kOwner, kCostSheet);
  if (!row) return 0;
  const auto& save = *DataManager::Instance().SaveGameData;
  // Each race's price rises with its own owned count; a value outside the two cases pays the plain
  // base cost. UnitPrice works in 32 bits and the widening to 64 comes after, so a wrapped price
  // stays wrapped.
  switch (race) {
    case Race::Melee: return UnitPrice(row->Cost, row->IncPerUnit, save.beastOwned);
    case Race::Ranger: return UnitPrice(row->Cost, row->IncPerUnit, save.humanOwned);
  }
  return row->Cost;
}

int64_t GemManager::WinFor(int32_t level) const {
  auto row = RowForLevel(_earnDB, level, kOwner, kEarnSheet);
  if (!row) return 0;
  // This logs the level asked for, while the warning text below names row->Lv. The two differ when
  // the nearest row stands in for a missing level.
  fc::Log::Info(fmt::format("Reward for level {0}: {1}", level, row->ToString()));
  return DrawPayout(row->WinMin, row->WinMax,
                    fmt::format("{}: Earn row of level {} WinMax", kOwner, row->Lv));
}

int64_t GemManager::GetGemWinForLevel() const { return WinFor(CurrentLevel() + 1); }

int64_t GemManager::GetGemWinForPreviousLevel() const { return WinFor(CurrentLevel()); }

// The counterpart of WinFor for a lost fight: same sheet and level rule, but the Lose columns.
int64_t GemManager::GetGemLoseForLevel() const {
  const int32_t level = CurrentLevel() + 1;
  auto row = RowForLevel(_earnDB, level, kOwner, kEarnSheet);
  if (!row) return 0;
  fc::Log::Info(fmt::format("Reward for level {0}: {1}", level, row->ToString()));
  return DrawPayout(row->LoseMin, row->LoseMax,
                    fmt::format("{}: Earn row of level {} LoseMax", kOwner, row->Lv));
}

// The base lies between the current prices of the two races, so it grows with the units owned.
// With prices 120 and 150 and a Multiply of 3, the reward lies between 360 and 450.
int64_t GemManager::GetLuckyRewardGem() const {
  auto row = RowForLevel(_rewardDB, CurrentLevel() + 1, kOwner, kRewardSheet);
  if (!row) return 0;
  const int64_t a = GetPriceOfUnit(Race::Melee);
  const int64_t b = GetPriceOfUnit(Race::Ranger);
  int64_t base = a;
  // Equal prices leave nothing to draw, so the shared price is the base.
  if (a != b) {
    // A generator made for this draw and seeded from the clock's ticks, as the lucky reward has
    // always drawn its base. Only that is promised, not one particular sequence, so the engine's
    // standard 64-bit generator serves; under the fake clock of a test the draw is repeatable.
    std::mt19937_64 rng(static_cast<uint64_t>(fc::Clock::Now().Ticks()));
    // Either race can be the dearer one, so the bounds are put in order first.
    base = RandomExtensions::NextLong(rng, std::min(a, b), std::max(a, b), false);
  }
  return base * row->Multiply;
}

// Gives the row's rate per minute as it stands; time away is not multiplied in here.
int64_t GemManager::GetOfflineGem() const {
  auto row = RowForLevel(_offlineDB, CurrentLevel() + 1, kOwner, kOfflineSheet);
  if (!row) return 0;
  // The cell is kept as text and converted at each call, so a bad one costs only the offline
  // earnings of the levels that use its row.
  auto rate = ParseInt32(row->GemPerMinute);
  if (!rate) {
    fc::Log::Warning(
        fmt::format("{}: GemPerMinute {} of level {} is not an integer; no offline earnings",
                    kOwner, RSDQuoteCell(row->GemPerMinute), row->Lv));
    return 0;
  }
  return *rate;
}

}  // namespace game
