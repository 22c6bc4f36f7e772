// The level table: lookups, text forms, cells, and loading with custom texts.
#include <gtest/gtest.h>

#include "src/data/LevelManager.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using test::LevelSheets;

// Checks how the level table is loaded, looked up and printed, and how a cell's text becomes a
// unit. Shipped writes the asset file, and the first LevelManager::Instance() call loads it, or a
// usable custom text from GameConfig in its place. The loaded table then stays until
// ResetForTests, so a test has to set files and custom texts before that first call or reset
// afterwards. Bad cells are emptied during loading and reported in the log, while the rest of
// their row stays.
class LevelTest : public test::TablesTest {
 protected:
  // Writes the file only. A test that has already queried the manager must reset it to see the new
  // sheet.
  void Shipped(const std::string& cached) { WriteAsset("LevelRSD", LevelSheets(), cached); }
  bool Has(const std::string& s) { return world_.log().Contains(s); }
};

TEST_F(LevelTest, LevelsAreFoundByLvAndCountedByRows) {
  Shipped(
      R"({"Level":[{"Lv":1,"R1_1":"M0"},{"Lv":2},{"Lv":3},{"Lv":5,"R1_1":"R4"},{"Lv":3,"R1_1":"M9"}]})");
  auto& m = LevelManager::Instance();
  EXPECT_EQ(m.NumberLevel(), 5);  // rows, not the highest Lv
  // The count of 5 is no range of valid levels: level 4 lies within it but has no row, so callers
  // have to handle null.
  EXPECT_EQ(m.GetLevelData(4), nullptr);
  EXPECT_TRUE(Has("LevelManager: no level data for level 4"));
  EXPECT_EQ(m.GetLevelData(5)->R1_1, "R4");
  EXPECT_EQ(m.GetLevelData(3)->R1_1, "");  // the first of two rows with Lv 3
}

TEST_F(LevelTest, ToListAndToStringFollowTheSlotOrder) {
  LevelDOB row;
  row.Lv = 7;
  row.R1_1 = "M2";
  // The list runs row by row through three rows of five, so R3_5 lands at (3 - 1) * 5 + (5 - 1) =
  // 14, the last slot.
  row.R3_5 = "R0";
  row.R2_3 = "x";
  auto cells = row.ToList();
  ASSERT_EQ(cells.size(), 15u);
  EXPECT_EQ(cells[0], "M2");
  EXPECT_EQ(cells[7], "x");  // R2_3 is slot (2 - 1) * 5 + (3 - 1)
  EXPECT_EQ(cells[14], "R0");
  EXPECT_EQ(LevelDOB::CellName(7), "R2_3");
  // Slot 7 is emptied so that the printed grid shows it as two blanks, the width of a code such as
  // M2.
  row.R2_3.clear();
  EXPECT_EQ(row.ToString(),
            "Level 7:\n[M2][  ][  ][  ][  ]\n[  ][  ][  ][  ][  ]\n[  ][  ][  ][  ][R0]\n");
  LevelDOB empty;
  // An empty row still gives 15 entries, so slot numbers can index the list without a size check.
  EXPECT_EQ(empty.ToList(), std::vector<std::string>(15));
}

TEST_F(LevelTest, CellsNameARaceAndALevel) {
  struct Case {
    const char* text;
    LevelCell::Kind kind;
    Race race;
    int32_t level;
  };
  // Only a capital M means Melee; another first character, even a small m or X, gives Ranger. What
  // follows must be a whole number from 0 to 10: X10 is a level 10 Ranger, while M11, M-1, M1x and
  // a bare M are bad.
  const Case cases[] = {
      {"", LevelCell::Kind::Empty, Race::Ranger, 0},
      {"M0", LevelCell::Kind::Unit, Race::Melee, 0},
      {"R4", LevelCell::Kind::Unit, Race::Ranger, 4},
      {"m3", LevelCell::Kind::Unit, Race::Ranger, 3},
      {"X10", LevelCell::Kind::Unit, Race::Ranger, 10},
      {"M11", LevelCell::Kind::Bad, Race::Melee, 0},
      {"M-1", LevelCell::Kind::Bad, Race::Melee, 0},
      {"M1x", LevelCell::Kind::Bad, Race::Melee, 0},
      {"M", LevelCell::Kind::Bad, Race::Melee, 0},
  };
  for (const auto& k : cases) {
    auto c = LevelCell::Parse(k.text);
    EXPECT_EQ(c.kind, k.kind) << k.text;
    // Race and level are compared for units only; for empty and bad cells the values in the list
    // are not checked.
    if (k.kind == LevelCell::Kind::Unit) {
      EXPECT_EQ(c.race, k.race) << k.text;
      EXPECT_EQ(c.level, k.level) << k.text;
    }
  }
}

TEST_F(LevelTest, CellsThatNameNoUnitAreClearedWithAnError) {
  // Bad cells at both ends of the row surround the good R1_2, which shows that each cell is judged
  // alone and the row is kept.
  Shipped(R"({"Level":[{"Lv":1,"R1_1":"M1x","R1_2":"M1","R3_5":"R12"},{"Lv":2}]})");
  auto row = LevelManager::Instance().GetLevelData(1);
  EXPECT_EQ(row->R1_1, "");
  EXPECT_EQ(row->R1_2, "M1");
  EXPECT_EQ(row->R3_5, "");
  EXPECT_TRUE(Has("LevelManager: level 1 cell R1_1 \"M1x\" is not a unit; the slot stays free"));
  EXPECT_TRUE(Has("LevelManager: level 1 cell R3_5 \"R12\" is not a unit; the slot stays free"));
}

TEST_F(LevelTest, AHugeBadCellIsLoggedAsAShortPrefix) {
  // The cell is 1 + 100000 = 100001 bytes long. The log keeps the first 40 characters, the M and
  // 39 nines, and adds the full size, so a damaged sheet cannot flood the log.
  const std::string huge = "M" + std::string(100000, '9');
  Shipped(R"({"Level":[{"Lv":1,"R1_1":")" + huge + R"("}]})");
  EXPECT_EQ(LevelManager::Instance().GetLevelData(1)->R1_1, "");
  // The same cut text as the validator's finding.
  EXPECT_TRUE(Has("LevelManager: level 1 cell R1_1 \"M" + std::string(39, '9') +
                  "…\" (100001 bytes) is not a unit; the slot stays free"));
  EXPECT_FALSE(Has(huge));
}

TEST_F(LevelTest, CustomTextReplacesTheShippedTableOnlyWhenUsable) {
  struct Case {
    const char* custom;
    int32_t levels;
    const char* logged;
  };
  // The level count tells which table won: the shipped one has two rows, the accepted custom text
  // three. Broken JSON, a sheet that is not a list and a wrong sheet name all leave the shipped
  // rows.
  const Case cases[] = {
      {"", 2, nullptr},
      {R"({"Level":[{"Lv":1},{"Lv":2},{"Lv":3}]})", 3, "LevelManager: using the custom table text"},
      {"{oops", 2,
       "LevelManager: the custom table text is rejected (it is not sheet data); the shipped table "
       "stays in use"},
      {R"({"Level":{"Lv":1}})", 2, "the custom table text is rejected"},
      {R"({"Levels":[{"Lv":1}]})", 2,
       "the custom table text is rejected (it has no sheet 'Level')"},
  };
  for (const auto& k : cases) {
    Shipped(R"({"Level":[{"Lv":1},{"Lv":2}]})");
    LevelManager::ResetForTests();
    // Must be set before the Instance() call below, since the text is read during loading.
    // Clearing the log after it leaves only messages from that load.
    GameConfig::Instance().customLevelConfig = k.custom;
    world_.log().Clear();
    EXPECT_EQ(LevelManager::Instance().NumberLevel(), k.levels) << k.custom;
    if (k.logged) {
      EXPECT_TRUE(Has(k.logged)) << k.custom;
    }
  }
}

TEST_F(LevelTest, LoadsOnceUntilReset) {
  Shipped(R"({"Level":[{"Lv":1}]})");
  EXPECT_EQ(LevelManager::Instance().NumberLevel(), 1);
  GameConfig::Instance().customLevelConfig = R"({"Level":[{"Lv":1},{"Lv":2}]})";
  EXPECT_EQ(LevelManager::Instance().NumberLevel(), 1);  // a later text waits for the next start
  LevelManager::ResetForTests();
  EXPECT_EQ(LevelManager::Instance().NumberLevel(), 2);
}

TEST_F(LevelTest, MissingAssetOrSheetGivesAnEmptyTable) {
  // No file has been written yet, so the private assets folder holds no level sheet; loading
  // yields an empty table and a logged message.
  EXPECT_EQ(LevelManager::Instance().NumberLevel(), 0);
  EXPECT_TRUE(Has("[RSDAsset] Load : Cannot find the asset 'LevelRSD'"));
  EXPECT_EQ(LevelManager::Instance().GetLevelData(1), nullptr);

  // Without the shipped asset a custom text still serves.
  LevelManager::ResetForTests();
  GameConfig::Instance().customLevelConfig = R"({"Level":[{"Lv":1}]})";
  // There is still no asset file, so this one row can only come from the custom text.
  EXPECT_EQ(LevelManager::Instance().NumberLevel(), 1);

  LevelManager::ResetForTests();
  // If the custom text stayed, it would supply the level again and hide the missing sheet in the
  // file written next.
  GameConfig::Instance().customLevelConfig.clear();
  Shipped(R"({"Other":[]})");
  EXPECT_EQ(LevelManager::Instance().NumberLevel(), 0);
  EXPECT_TRUE(Has("[RSDAsset] GetSheet : Cannot to find 'Level' in cached data ..."));
}

}  // namespace
}  // namespace game
