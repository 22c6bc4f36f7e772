// The boss table: boss levels, the bosses of a row, the boss payouts and the rows left out.
#include <gtest/gtest.h>

#include "src/data/BossRsd.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using test::BossSheets;

// Feeds small hand-written boss sheets through the asset loader and checks what BossRsd answers
// from them. A test calls Tables, which writes the asset file and drops the loaded instance, so
// the next Boss() call reads the new text. The payout calls take no level: PlayLevel must come
// first, because they read the level from the player's record. Messages about skipped rows and
// replaced levels are looked up in the test world's log.
constexpr const char* kEarn = R"([{"Lv":10,"LoseMin":5,"LoseMax":5,"WinMin":500,"WinMax":501},
                                  {"Lv":20,"LoseMin":7,"LoseMax":9,"WinMin":900,"WinMax":1000}])";

class BossTest : public test::TablesTest {
 protected:
  // The default Earn text covers levels 10 and 20 only, so a boss row for another level needs its
  // own earn argument to be kept. The reset is what lets one test call this several times; without
  // it the rows loaded first would go on answering.
  void Tables(const std::string& boss, const std::string& earn = kEarn) {
    WriteAsset("BossRSD", BossSheets(), R"({"Boss":)" + boss + R"(,"Earn":)" + earn + "}");
    BossRsd::ResetForTests();
  }
  BossRsd& Boss() { return BossRsd::Instance(); }
  bool Has(const std::string& s) { return world_.log().Contains(s); }
};

TEST_F(BossTest, BossLevelsAndTheirBosses) {
  // The level 10 row holds Id2 9 and Pos2 99, which the table would refuse in a used column. The
  // row is still kept, because with C = 1 the second set of columns is not checked.
  Tables(R"([{"Lv":10,"C":1,"Id1":2,"Hp1":700,"Dmg1":55,"AtkRate1":1,"Pos1":8,
               "Id2":9,"Hp2":1,"Dmg2":1,"AtkRate2":1,"Pos2":99},
              {"Lv":20,"C":2,"Id1":1,"Hp1":100,"Dmg1":10,"AtkRate1":2,"Pos1":7,
               "Id2":5,"Hp2":200,"Dmg2":20,"AtkRate2":3,"Pos2":9}])");
  EXPECT_TRUE(Boss().CheckBoss(10));
  EXPECT_TRUE(Boss().CheckBoss(20));
  EXPECT_FALSE(Boss().CheckBoss(15));
  EXPECT_EQ(Boss().BossLevels(), (std::vector<int32_t>{10, 20}));

  // C = 1: one boss from the columns ending in 1, whatever the others hold.
  auto one = Boss().GetBossData(10);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].ToString(), "Boss 2 - Health: 700 - Dmg: 55 - Position: 8");

  auto two = Boss().GetBossData(20);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].attackRate, 2);
  EXPECT_EQ(two[1].id, 5);
  EXPECT_EQ(two[1].health, 200);
  EXPECT_EQ(two[1].dmg, 20);
  EXPECT_EQ(two[1].attackRate, 3);
  EXPECT_EQ(two[1].position, 9);

  // For a level without a fight the list form gives an empty list and a log line, while the row
  // form gives null.
  EXPECT_TRUE(Boss().GetBossData(15).empty());
  EXPECT_TRUE(Has("BossRsd: level 15 has no boss fight"));
  EXPECT_EQ(Boss().BossDataByLevel(15), nullptr);
  EXPECT_EQ(Boss().EarnDataByLevel(20)->WinMin, 900);

  auto row = Boss().BossDataByLevel(20);
  // The row's own lookup takes a zero-based boss index bounded by C: with C = 2, indexes 0 and 1
  // give a boss, 2 and -1 give nothing.
  EXPECT_TRUE(row->GetBossData(0));
  EXPECT_TRUE(row->GetBossData(1));
  EXPECT_FALSE(row->GetBossData(2));
  EXPECT_FALSE(row->GetBossData(-1));
}

TEST_F(BossTest, BossDataConstructorsAndText) {
  BossData test(3, 1000000, 100);
  EXPECT_EQ(test.attackRate, 0);
  EXPECT_EQ(test.position, 0);
  // The text leaves out the attack rate; the five-argument boss below has rate 4, which does not
  // appear either.
  EXPECT_EQ(test.ToString(), "Boss 3 - Health: 1000000 - Dmg: 100 - Position: 0");
  BossData full(1, 2, 3, 4, 5);
  EXPECT_EQ(full.ToString(), "Boss 1 - Health: 2 - Dmg: 3 - Position: 5");
}

TEST_F(BossTest, PayoutsComeFromTheBossEarnSheet) {
  Tables(R"([{"Lv":10,"C":1,"Id1":1,"Pos1":8},{"Lv":20,"C":1,"Id1":1,"Pos1":8}])");
  PlayLevel(10);
  // The upper bound is excluded, so WinMin 500 with WinMax 501 can only pay 500 and the draw can
  // be compared exactly.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Boss().GetGemWinForLevel(), 500);
  EXPECT_EQ(Boss().GetGemLoseForLevel(), 5);
  EXPECT_TRUE(Has("Reward for boss level 10: <b>--- Earn Level 10 ---</b>\n"));
  PlayLevel(20);
  for (int i = 0; i < 50; ++i) {
    auto w = Boss().GetGemWinForLevel();
    EXPECT_GE(w, 900);
    EXPECT_LT(w, 1000);
  }
  // A level without a boss Earn row pays from the nearest one, warned.
  PlayLevel(25);
  EXPECT_GE(Boss().GetGemWinForLevel(), 900);
  EXPECT_TRUE(Has("BossRsd: no boss Earn row for level 25; using the row of level 20"));
}

TEST_F(BossTest, RowsTheBattleCannotPlayOrPayAreLeftOut) {
  struct Case {
    const char* row;
    const char* reason;
  };
  // Each row breaks a single rule, so its reason can be matched word for word. The level 30 row is
  // sound in itself but fails because the default Earn text stops at level 20.
  const Case cases[] = {
      {R"({"Lv":10,"C":3,"Id1":1,"Pos1":8,"Id2":1,"Pos2":9})", "C 3 is not 1 or 2"},
      {R"({"Lv":10,"C":0})", "C 0 is not 1 or 2"},
      {R"({"Lv":10,"C":1,"Id1":6,"Pos1":8})", "Id1 6 is not a boss template (1-5)"},
      {R"({"Lv":10,"C":2,"Id1":1,"Pos1":8,"Id2":2,"Pos2":16})",
       "Pos2 16 is not an enemy slot (1-15)"},
      {R"({"Lv":10,"C":1,"Id1":1,"Pos1":0})", "Pos1 0 is not an enemy slot (1-15)"},
      {R"({"Lv":30,"C":1,"Id1":1,"Pos1":8})", "it has no boss Earn row"},
  };
  for (const auto& k : cases) {
    // Clearing per case keeps a reason logged for an earlier row from satisfying the check of this
    // one.
    world_.log().Clear();
    // The valid level 20 row follows the bad one, which proves that a refused row is dropped alone
    // and loading goes on.
    Tables(std::string("[") + k.row + R"(,{"Lv":20,"C":1,"Id1":1,"Pos1":8}])");
    EXPECT_FALSE(Boss().CheckBoss(10) || Boss().CheckBoss(30)) << k.row;
    EXPECT_TRUE(Boss().CheckBoss(20)) << k.row;
    EXPECT_TRUE(Has(std::string("the boss row of level ")) && Has(k.reason)) << k.row;
  }
}

TEST_F(BossTest, CustomBossTextIsUsed) {
  Tables(R"([{"Lv":10,"C":1,"Id1":1,"Pos1":8}])");
  // The custom text is set before the reset and the first query, since it is taken up when the
  // table loads. It brings its own Earn row for level 40; without that row the boss would be left
  // out.
  GameConfig::Instance().customBossConfig =
      R"({"Boss":[{"Lv":40,"C":1,"Id1":4,"Pos1":3}],"Earn":[{"Lv":40,"WinMin":1,"WinMax":2}]})";
  BossRsd::ResetForTests();
  // Level 10 exists only in the asset file, so its absence shows that the custom text replaces the
  // shipped rows and is not merged with them.
  EXPECT_FALSE(Boss().CheckBoss(10));
  EXPECT_TRUE(Boss().CheckBoss(40));
  EXPECT_EQ(Boss().GetBossData(40).at(0).id, 4);
}

}  // namespace
}  // namespace game
