/*
 * Loads the enemy formations of the normal levels once per run and hands rows out by level number.
 * The first Instance() call builds the manager in a slot of the run's context; its constructor
 * loads the sheet and blanks the cells that LevelCell::Parse refuses, so a loaded cell is either
 * empty or a valid unit. ToList, CellName and the constructor's pointer array share one cell
 * order, row by row, and must stay in step.
 */
#include "src/data/LevelManager.h"

#include "src/data/CONST.h"
#include "src/data/DATA_RESOURCES.h"
#include "src/data/GameConfig.h"
#include "src/data/rsd/RSDConverter.h"
#include "src/data/rsd/RSDSerializer.h"
#include "src/data/rsd/TableLoader.h"
#include "src/util/GameContext.h"

namespace game {

namespace {

// Returned by reference, so Instance() fills and ResetForTests() empties the same slot.
std::unique_ptr<LevelManager>& Holder() {
  // One per run: a part of the run's context.
  struct Slot {
    std::unique_ptr<LevelManager> held;
  };
  return Context().Part<Slot>().held;
}

}  // namespace

// "R4" gives a Ranger of level 4, and an empty cell returns the defaults, Kind::Empty. For a Bad
// cell only kind has a meaning: race is already set by then and level stays 0.
LevelCell LevelCell::Parse(const std::string& cell) {
  LevelCell c;
  if (cell.empty()) return c;
  c.race = cell[0] == 'M' ? Race::Melee : Race::Ranger;
  auto level = ParseInt32(std::string_view(cell).substr(1));
  if (!level || *level < 0 || *level >= CONST::MAX_UNIT_LEVEL) {
    c.kind = Kind::Bad;
    return c;
  }
  c.kind = Kind::Unit;
  c.level = *level;
  return c;
}

void LevelDOB::DescribeColumns(RSDColumns<LevelDOB>& c) {
  c.Property("Lv", &LevelDOB::Lv)
      .Property("R1_1", &LevelDOB::R1_1)
      .Property("R1_2", &LevelDOB::R1_2)
      .Property("R1_3", &LevelDOB::R1_3)
      .Property("R1_4", &LevelDOB::R1_4)
      .Property("R1_5", &LevelDOB::R1_5)
      .Property("R2_1", &LevelDOB::R2_1)
      .Property("R2_2", &LevelDOB::R2_2)
      .Property("R2_3", &LevelDOB::R2_3)
      .Property("R2_4", &LevelDOB::R2_4)
      .Property("R2_5", &LevelDOB::R2_5)
      .Property("R3_1", &LevelDOB::R3_1)
      .Property("R3_2", &LevelDOB::R3_2)
      .Property("R3_3", &LevelDOB::R3_3)
      .Property("R3_4", &LevelDOB::R3_4)
      .Property("R3_5", &LevelDOB::R3_5);
}

std::vector<std::string> LevelDOB::ToList() const {
  return {R1_1, R1_2, R1_3, R1_4, R1_5, R2_1, R2_2, R2_3, R2_4, R2_5, R3_1, R3_2, R3_3, R3_4, R3_5};
}

// Inverts the row-by-row order: for index 14, 14 / 5 + 1 = 3 and 14 % 5 + 1 = 5, so "R3_5".
std::string LevelDOB::CellName(int index) {
  return "R" + std::to_string(index / 5 + 1) + "_" + std::to_string(index % 5 + 1);
}

std::string LevelDOB::ToString() const {
  std::string out = "Level " + std::to_string(Lv) + ":\n";
  const auto cells = ToList();
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 5; ++col) {
      const std::string& cell = cells[static_cast<size_t>(row * 5 + col)];
      out += cell.empty() ? "[  ]" : "[" + cell + "]";
    }
    out += "\n";
  }
  return out;
}

LevelManager& LevelManager::Instance() {
  auto& m = Holder();
  if (!m) m.reset(new LevelManager());
  return *m;
}

// Destroys the manager, so a reference taken from Instance() earlier must not be used afterwards.
void LevelManager::ResetForTests() { Holder().reset(); }

LevelManager::LevelManager() {
  // Registered before the load, because the sheet description below names the row type only by its
  // text.
  RSDTypes::Register<LevelDOB>();
  TableSource source;
  source.assetName = DATA_RESOURCES::LEVEL_RSD_ASSET;
  source.customText = GameConfig::Instance().customLevelConfig;
  source.sheets = {RSDSheetDesc(kSheet, LevelDOB::kRSDName)};
  source.owner = "LevelManager";
  DataAsset = LoadTableAsset(source);
  _levelDB = DataAsset->GetSheet<LevelDOB>(kSheet);

  // A cell that names no unit cannot be built. It is cleared here, once, with an error naming
  // it, so the level still plays (that slot stays free) and nothing downstream meets the text.
  for (const auto& row : _levelDB) {
    // Pointers to the row's own fields, not the copies ToList() returns, so that clear() below
    // changes the table itself.
    std::string* cells[15] = {&row->R1_1, &row->R1_2, &row->R1_3, &row->R1_4, &row->R1_5,
                              &row->R2_1, &row->R2_2, &row->R2_3, &row->R2_4, &row->R2_5,
                              &row->R3_1, &row->R3_2, &row->R3_3, &row->R3_4, &row->R3_5};
    for (int i = 0; i < 15; ++i) {
      if (LevelCell::Parse(*cells[i]).kind != LevelCell::Kind::Bad) continue;
      fc::Log::Error("LevelManager: level " + std::to_string(row->Lv) + " cell " +
                     LevelDOB::CellName(i) + " " + RSDQuoteCell(*cells[i]) +
                     " is not a unit; the slot stays free");
      cells[i]->clear();
    }
  }
}

// The result shares ownership of the row, so it stays valid even after the manager is reset.
std::shared_ptr<const LevelDOB> LevelManager::GetLevelData(int32_t level) const {
  for (const auto& row : _levelDB)
    if (row->Lv == level) return row;
  fc::Log::Warning("LevelManager: no level data for level " + std::to_string(level));
  return nullptr;
}

}  // namespace game
