/*
 * Loads the boss sheet and the boss Earn sheet and answers which levels have a boss fight, who
 * appears in it and what it pays. The constructor does the loading and checking once, when
 * Instance is first called, and keeps only boss rows that are playable and have an Earn row.
 * Lookups by level then read these filtered rows. The two gem methods take their level from the
 * player's progress instead of a parameter.
 */
#include "src/data/BossRsd.h"

#include <fmt/format.h>

#include <algorithm>

#include "src/data/DATA_RESOURCES.h"
#include "src/data/GameConfig.h"
#include "src/data/rsd/RowLookup.h"
#include "src/data/rsd/TableLoader.h"
#include "src/player/DataManager.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

std::unique_ptr<BossRsd>& Holder() {
  // One per run: a part of the run's context.
  struct Slot {
    // The struct is local to this function, which gives the holder a type of its own to be looked
    // up by in the context.
    std::unique_ptr<BossRsd> held;
  };
  return Context().Part<Slot>().held;
}

// Heads this table's log lines and is given to the loader as the source's owner.
const char* kOwner = "BossRsd";

}  // namespace

std::string BossData::ToString() const {
  return fmt::format("Boss {0} - Health: {1} - Dmg: {2} - Position: {3}", id, health, dmg,
                     position);
}

void BossDOB::DescribeColumns(RSDColumns<BossDOB>& c) {
  c.Property("Lv", &BossDOB::Lv)
      .Property("C", &BossDOB::C)
      .Property("Id1", &BossDOB::Id1)
      .Property("Hp1", &BossDOB::Hp1)
      .Property("Dmg1", &BossDOB::Dmg1)
      .Property("AtkRate1", &BossDOB::AtkRate1)
      .Property("Pos1", &BossDOB::Pos1)
      .Property("Id2", &BossDOB::Id2)
      .Property("Hp2", &BossDOB::Hp2)
      .Property("Dmg2", &BossDOB::Dmg2)
      .Property("AtkRate2", &BossDOB::AtkRate2)
      .Property("Pos2", &BossDOB::Pos2);
}

// `id` is the boss's position in the row, 0 or 1, and not its template number, which is in Id1 or
// Id2.
std::optional<BossData> BossDOB::GetBossData(int id) const {
  if (id == 0) return BossData(Id1, Hp1, Dmg1, AtkRate1, Pos1);
  if (id == 1) return BossData(Id2, Hp2, Dmg2, AtkRate2, Pos2);
  return std::nullopt;
}

std::string BossRsd::RowProblem(const BossDOB& row) {
  // Checked before the loop because GetBossData has a value only for 0 and 1; a C of 3 would
  // dereference an empty optional. With C equal to 1 the second boss's columns are not examined,
  // so they may hold anything.
  if (row.C < 1 || row.C > 2) return fmt::format("C {} is not 1 or 2", row.C);
  for (int i = 0; i < row.C; ++i) {
    BossData b = *row.GetBossData(i);
    // Messages use i + 1 to match the column names: index 0 is reported as Id1 or Pos1. An empty
    // return text means the row is usable.
    if (b.id < 1 || b.id > kBossTemplates)
      return fmt::format("Id{} {} is not a boss template (1-{})", i + 1, b.id, kBossTemplates);
    if (b.position < 1 || b.position > kEnemySlots)
      return fmt::format("Pos{} {} is not an enemy slot (1-{})", i + 1, b.position, kEnemySlots);
  }
  return {};
}

BossRsd& BossRsd::Instance() {
  auto& m = Holder();
  if (!m) m.reset(new BossRsd());
  return *m;
}

// Drops the instance, so the next Instance call loads the tables afresh; references obtained
// earlier become invalid.
void BossRsd::ResetForTests() { Holder().reset(); }

BossRsd::BossRsd() {
  // Both row types are registered before loading, since the sheet descriptions refer to them just
  // by name.
  RSDTypes::Register<BossDOB>();
  RSDTypes::Register<EarnDOB>();
  TableSource source;
  source.assetName = DATA_RESOURCES::BOSS_RSD_ASSET;
  source.customText = GameConfig::Instance().customBossConfig;
  source.sheets = {RSDSheetDesc(kBossSheet, BossDOB::kRSDName),
                   RSDSheetDesc(kEarnSheet, EarnDOB::kRSDName)};
  source.owner = kOwner;
  DataAsset = LoadTableAsset(source);
  // Has to be filled before the loop below, which looks up each boss row's level in it.
  _bossEarnDB = DataAsset->GetSheet<EarnDOB>(kEarnSheet);

  // A boss row the battle cannot play (more bosses than a row describes, a template or slot
  // that does not exist) or cannot pay (no boss Earn row) is left out with an error: that level
  // then simply offers no boss fight, instead of an empty or unpaid one.
  for (auto& row : DataAsset->GetSheet<BossDOB>(kBossSheet)) {
    std::string problem = RowProblem(*row);
    // The Earn lookup runs only for a row without another problem, so one reason is logged per
    // row, the first found.
    if (problem.empty() && !RowByLevel(_bossEarnDB, row->Lv)) problem = "it has no boss Earn row";
    if (!problem.empty()) {
      fc::Log::Error(
          fmt::format("{}: the boss row of level {} is left out: {}", kOwner, row->Lv, problem));
      continue;
    }
    // The level is read before the row is moved away on the next line. Both lists grow together,
    // so CheckBoss and BossDataByLevel agree on which levels exist.
    _bossLevels.push_back(row->Lv);
    _bossDB.push_back(std::move(row));
  }
}

bool BossRsd::CheckBoss(int32_t level) const {
  return std::find(_bossLevels.begin(), _bossLevels.end(), level) != _bossLevels.end();
}

std::shared_ptr<const BossDOB> BossRsd::BossDataByLevel(int32_t level) const {
  return RowByLevel(_bossDB, level);
}

std::shared_ptr<const EarnDOB> BossRsd::EarnDataByLevel(int32_t level) const {
  return RowByLevel(_bossEarnDB, level);
}

// Returns the bosses in column order. A level without a usable row gives an empty list and a
// warning; CheckBoss answers the same question without logging.
std::vector<BossData> BossRsd::GetBossData(int32_t level) const {
  std::vector<BossData> bosses;
  auto row = BossDataByLevel(level);
  if (!row) {
    fc::Log::Warning(fmt::format("{}: level {} has no boss fight", kOwner, level));
    return bosses;
  }
  for (int i = 0; i < row->C; ++i)
    if (auto b = row->GetBossData(i)) bosses.push_back(*b);
  return bosses;
}

int64_t BossRsd::GetGemWinForLevel() const {
  // One is added to the stored level before the lookup: a CurrentLevel of 4 reads the Earn row for
  // level 5.
  const int32_t level = DataManager::Instance().UserData->CurrentLevel() + 1;
  auto row = RowForLevel(_bossEarnDB, level, kOwner, "boss Earn");
  // Without a row the reward is 0, not an error for the caller.
  if (!row) return 0;
  fc::Log::Info(fmt::format("Reward for boss level {0}: {1}", level, row->ToString()));
  return DrawPayout(row->WinMin, row->WinMax,
                    fmt::format("{}: boss Earn row of level {} WinMax", kOwner, row->Lv));
}

int64_t BossRsd::GetGemLoseForLevel() const {
  const int32_t level = DataManager::Instance().UserData->CurrentLevel() + 1;
  auto row = RowForLevel(_bossEarnDB, level, kOwner, "boss Earn");
  if (!row) return 0;
  fc::Log::Info(fmt::format("Reward for boss level {0}: {1}", level, row->ToString()));
  // Same steps as for a win, but with the LoseMin and LoseMax columns. The amount is just
  // returned; this method does not credit it to the player.
  return DrawPayout(row->LoseMin, row->LoseMax,
                    fmt::format("{}: boss Earn row of level {} LoseMax", kOwner, row->Lv));
}

}  // namespace game
