// The boss table: which level numbers have a boss fight, the one or two bosses of each, and the
// boss fights' own payouts, loaded once from the asset "BossRSD".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/data/GemManager.h"
#include "src/data/rsd/RSDAsset.h"

namespace game {

// One boss to create.
struct BossData {
  int32_t id = 0;  // template number, from 1
  int32_t health = 0;
  int32_t dmg = 0;
  int32_t attackRate = 0;
  int32_t position = 0;  // enemy slot, from 1

  BossData() = default;
  BossData(int32_t id, int32_t health, int32_t dmg, int32_t attackRate, int32_t position)
      : id(id), health(health), dmg(dmg), attackRate(attackRate), position(position) {}
  // The hand-placed test fight knows no rate or slot.
  BossData(int32_t id, int32_t health, int32_t dmg) : id(id), health(health), dmg(dmg) {}

  // "Boss {id} - Health: {health} - Dmg: {dmg} - Position: {position}"
  std::string ToString() const;
};

class BossDOB : public RSDObject {
 public:
  static constexpr const char* kRSDName = "BossDOB";
  static void DescribeColumns(RSDColumns<BossDOB>& c);

  int32_t Lv = 0;
  int32_t C = 0;  // number of bosses: 1 or 2
  int32_t Id1 = 0, Hp1 = 0, Dmg1 = 0, AtkRate1 = 0, Pos1 = 0;
  int32_t Id2 = 0, Hp2 = 0, Dmg2 = 0, AtkRate2 = 0, Pos2 = 0;

  // The first boss for 0, the second for 1, none otherwise.
  std::optional<BossData> GetBossData(int id) const;
};

class BossRsd {
 public:
  static constexpr const char* kBossSheet = "Boss";
  static constexpr const char* kEarnSheet = "Earn";
  // Boss templates the battle scenes hold, numbered from 1.
  static constexpr int32_t kBossTemplates = 5;
  static constexpr int32_t kEnemySlots = 15;

  // The one manager, loaded at first use (with GameConfig's customBossConfig when set).
  static BossRsd& Instance();
  static void ResetForTests();

  bool CheckBoss(int32_t level) const;
  // C bosses of the first row of that level; empty (warned) when the level has no boss row.
  std::vector<BossData> GetBossData(int32_t level) const;
  std::shared_ptr<const BossDOB> BossDataByLevel(int32_t level) const;
  std::shared_ptr<const EarnDOB> EarnDataByLevel(int32_t level) const;
  // Payouts of the current level's boss fight (UserData.CurrentLevel + 1). A level without a
  // boss Earn row uses the nearest one (see RowForLevel); an empty sheet gives 0.
  int64_t GetGemWinForLevel() const;
  int64_t GetGemLoseForLevel() const;

  // Why a boss row cannot be played (empty when it can): C outside 1..2, a boss it uses with a
  // template outside 1..kBossTemplates or a slot outside 1..kEnemySlots.
  static std::string RowProblem(const BossDOB& row);

  const std::vector<std::shared_ptr<BossDOB>>& BossRows() const { return _bossDB; }
  const std::vector<std::shared_ptr<EarnDOB>>& EarnRows() const { return _bossEarnDB; }
  const std::vector<int32_t>& BossLevels() const { return _bossLevels; }

  std::shared_ptr<RSDAsset> DataAsset;

 private:
  BossRsd();

  std::vector<std::shared_ptr<BossDOB>> _bossDB;
  std::vector<std::shared_ptr<EarnDOB>> _bossEarnDB;
  std::vector<int32_t> _bossLevels;
};

}  // namespace game
