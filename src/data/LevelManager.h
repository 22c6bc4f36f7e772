// The level table: for every normal level the enemy units in the 15 slots of the enemy side
// (3 rows of 5), loaded once from the sheet "Level" of the asset "LevelRSD".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/data/rsd/RSDAsset.h"
#include "src/player/Race.h"

namespace game {

// One cell of a formation, read from its text ("M0", "R4").
struct LevelCell {
  enum class Kind { Empty, Unit, Bad };
  Kind kind = Kind::Empty;
  Race race = Race::Ranger;
  int32_t level = 0;  // counted from 0

  // "M" (capital, exact) as the first character is Melee, any other first character Ranger;
  // the rest is the unit level as a decimal integer. Bad when that is not an integer or is
  // outside 0 .. CONST::MAX_UNIT_LEVEL - 1 (no unit has such a level).
  static LevelCell Parse(const std::string& cell);
};

class LevelDOB : public RSDObject {
 public:
  static constexpr const char* kRSDName = "LevelDOB";
  static void DescribeColumns(RSDColumns<LevelDOB>& c);

  int32_t Lv = 0;
  std::string R1_1, R1_2, R1_3, R1_4, R1_5;
  std::string R2_1, R2_2, R2_3, R2_4, R2_5;
  std::string R3_1, R3_2, R3_3, R3_4, R3_5;

  // The 15 cells, R1_1 .. R1_5, R2_1 .. R3_5, empty ones included: cell i is enemy slot i.
  std::vector<std::string> ToList() const;
  // "Level 7:" and a line break, then per row its five cells as "[M2]" or "[  ]" and a line break.
  std::string ToString() const;
  // The column name of cell i ("R2_3" for 7).
  static std::string CellName(int index);
};

class LevelManager {
 public:
  static constexpr const char* kSheet = "Level";

  // The one manager, loaded at first use (with GameConfig's customLevelConfig when set).
  static LevelManager& Instance();
  // Forgets the loaded table so the next Instance() loads again.
  static void ResetForTests();

  // The first row with that Lv, or null (warned): the level flow never asks past NumberLevel().
  std::shared_ptr<const LevelDOB> GetLevelData(int32_t level) const;
  // The number of rows (not the highest Lv).
  int32_t NumberLevel() const { return static_cast<int32_t>(_levelDB.size()); }
  const std::vector<std::shared_ptr<LevelDOB>>& Rows() const { return _levelDB; }

  std::shared_ptr<RSDAsset> DataAsset;

 private:
  LevelManager();

  std::vector<std::shared_ptr<LevelDOB>> _levelDB;
};

}  // namespace game
