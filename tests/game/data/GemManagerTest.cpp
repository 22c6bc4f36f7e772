// The economy tables: prices, payouts, the lucky reward, offline rates, text forms and the
// stand-in row for a level without one.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "src/data/GemManager.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using test::GemSheets;

// Checks the economy rules of GemManager: unit prices, win and lose payouts, the lucky reward,
// offline rates and the row used when a level has none. Tables writes the four sheets and resets
// the manager, so the next Gems() call loads them. The level comes from PlayLevel and the
// owned-unit counts from the save record, and both can change between calls without a reload.
// Ordinary payouts draw from the shared random source, while the lucky reward is seeded from the
// test clock, so the tests steer the two in different ways.
class GemTest : public test::TablesTest {
 protected:
  // All four sheets are written even when empty, so a lookup meets an empty table and not a
  // missing sheet.
  void Tables(const std::string& cost, const std::string& earn, const std::string& offline = "[]",
              const std::string& reward = "[]") {
    WriteAsset("FusecraftRSD", GemSheets(),
               R"({"Cost":)" + cost + R"(,"Earn":)" + earn + R"(,"Offline":)" + offline +
                   R"(,"Reward":)" + reward + "}");
    GemManager::ResetForTests();
  }
  GemManager& Gems() { return GemManager::Instance(); }
  bool Has(const std::string& s) { return world_.log().Contains(s); }
};

TEST_F(GemTest, PriceGrowsWithTheUnitsOfThatRaceBought) {
  Tables(R"([{"Lv":3,"Cost":100,"IncPerUnit":20}])", "[]");
  PlayLevel(3);
  // Melee prices count beastOwned and Ranger prices humanOwned: 100 + 20 x 4 = 180 for Melee, 100
  // + 20 x 0 = 100 for Ranger.
  Save().beastOwned = 4;
  Save().humanOwned = 0;
  EXPECT_EQ(Gems().GetPriceOfUnit(Race::Melee), 180);
  EXPECT_EQ(Gems().GetPriceOfUnit(Race::Ranger), 100);
  EXPECT_EQ(Gems().GetCostOfUnit(3, static_cast<Race>(7)), 100);  // any other race: the base cost

  // A fresh record: the first Melee already costs Cost + IncPerUnit, the first Ranger Cost.
  Save().beastOwned = 1;
  EXPECT_EQ(Gems().GetPriceOfUnit(Race::Melee), 120);
}

// Product and sum keep only their low 32 bits, read as signed. With cost 1000, increment 1000000
// and 3000 owned, the full value 3000001000 lies above 2147483647 and becomes 3000001000 -
// 4294967296 = -1294966296. Widening the arithmetic would change these prices.
TEST_F(GemTest, PriceIsComputedIn32BitSignedArithmetic) {
  struct Case {
    int32_t cost, inc, owned;
    // Held in 64 bits so that a price that failed to wrap is not cut down to the expected value.
    int64_t price;
  };
  const Case cases[] = {
      {100, 20, 4, 180},
      {2147483647, 1, 1, -2147483648LL},     // wraps past the top
      {0, 65536, 65536, 0},                  // 2^32 wraps to 0
      {1000, 1000000, 3000, -1294966296LL},  // 3 000 001 000 - 2^32
      {-5, 2, 1, -3},
  };
  for (const auto& k : cases)
    EXPECT_EQ(UnitPrice(k.cost, k.inc, k.owned), k.price)
        << k.cost << "+" << k.inc << "x" << k.owned;
}

TEST_F(GemTest, PayoutsAreDrawnFromTheLevelsRange) {
  // The three win ranges hold one value by equal bounds (50-50), one value by the excluded upper
  // bound (50-51) and ten values (100-109).
  Tables("[]", R"([{"Lv":1,"LoseMin":5,"LoseMax":6,"WinMin":50,"WinMax":50},
                  {"Lv":2,"LoseMin":1,"LoseMax":4,"WinMin":50,"WinMax":51},
                  {"Lv":3,"LoseMin":10,"LoseMax":20,"WinMin":100,"WinMax":110}])");
  PlayLevel(1);
  EXPECT_EQ(Gems().GetGemWinForLevel(), 50);  // equal bounds pay that bound
  EXPECT_EQ(Gems().GetGemLoseForLevel(), 5);
  PlayLevel(2);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(Gems().GetGemWinForLevel(), 50);  // the upper bound is excluded
  PlayLevel(3);
  std::set<int64_t> seen;
  for (int i = 0; i < 400; ++i) {
    auto w = Gems().GetGemWinForLevel();
    EXPECT_GE(w, 100);
    EXPECT_LT(w, 110);
    seen.insert(w);
    auto l = Gems().GetGemLoseForLevel();
    EXPECT_GE(l, 10);
    EXPECT_LT(l, 20);
  }
  // All ten values 100 to 109 must turn up. With 400 draws the chance of missing one is
  // negligible, and a range that is one too narrow shows here although the bounds checks above
  // would pass.
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_TRUE(
      Has("Reward for level 3: <b>--- Earn Level 3 ---</b>\n<b>Lose: 10 - 20 </b>\n<b>Win: 100 - "
          "110 </b>\n"));

  // The gacha's payout comes from the level before the current one.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Gems().GetGemWinForPreviousLevel(), 50);
  // Level 3 is being played, so a payout of 50 can only come from level 2; level 3 pays at least
  // 100. The log line confirms which row was used.
  EXPECT_TRUE(Has("Reward for level 2: "));
}

TEST_F(GemTest, PayoutsFollowTheSharedRandomSource) {
  Tables("[]", R"([{"Lv":1,"LoseMin":0,"LoseMax":1000,"WinMin":0,"WinMax":1000000}])");
  // Seeding the shared source twice with the same number must repeat the five payouts. A manager
  // with a generator of its own, or one that made extra draws in between, would break the
  // sequence.
  fc::Random::InitState(99);
  std::vector<int64_t> first;
  for (int i = 0; i < 5; ++i) first.push_back(Gems().GetGemWinForLevel());
  fc::Random::InitState(99);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Gems().GetGemWinForLevel(), first[static_cast<size_t>(i)]);
}

TEST_F(GemTest, UpperBoundBelowLowerPaysTheLowerWithAWarning) {
  // Both pairs are reversed. Each pays its lower-bound column, 80 for a win and 30 for a loss,
  // although that is the larger number.
  Tables("[]", R"([{"Lv":1,"LoseMin":30,"LoseMax":10,"WinMin":80,"WinMax":60}])");
  EXPECT_EQ(Gems().GetGemWinForLevel(), 80);
  EXPECT_TRUE(
      Has("GemManager: Earn row of level 1 WinMax: the upper bound 60 is below the lower bound 80; "
          "paying 80"));
  EXPECT_EQ(Gems().GetGemLoseForLevel(), 30);
}

TEST_F(GemTest, LuckyRewardIsABasePriceTimesTheMultiplier) {
  // At level 1 the increment is 0, so both races cost 120 whatever is owned and the reward is
  // exactly 120 x 3 = 360.
  Tables(R"([{"Lv":1,"Cost":120,"IncPerUnit":0},{"Lv":2,"Cost":100,"IncPerUnit":80}])", "[]", "[]",
         R"([{"Lv":1,"Multiply":3},{"Lv":2,"Multiply":2}])");
  PlayLevel(1);
  EXPECT_EQ(Gems().GetLuckyRewardGem(), 360);  // equal prices: no draw

  PlayLevel(2);  // Melee 100 + 80 x 1 = 180, Ranger 100
  // The draw lies between the Ranger price 100 and the Melee price 180, upper end excluded, and is
  // multiplied afterwards: 100 x 2 = 200 up to 179 x 2 = 358, even numbers throughout.
  std::set<int64_t> seen;
  for (int i = 0; i < 300; ++i) {
    world_.clock().AdvanceSeconds(0.37);  // the generator is seeded from the clock
    auto r = Gems().GetLuckyRewardGem();
    EXPECT_EQ(r % 2, 0);
    EXPECT_GE(r, 200);
    EXPECT_LE(r, 358);
    seen.insert(r);
  }
  // There are 80 possible rewards; more than 40 different ones show that moving the clock really
  // changes the seed.
  EXPECT_GT(seen.size(), 40u);

  // Under one clock reading the draw repeats.
  auto a = Gems().GetLuckyRewardGem();
  EXPECT_EQ(Gems().GetLuckyRewardGem(), a);
}

TEST_F(GemTest, OfflineRateIsTheIntegerInItsText) {
  struct Case {
    const char* text;
    int64_t rate;
  };
  // Blanks around the number and a leading sign are accepted, but the whole text must be an
  // integer that fits in 32 bits: "1.5" is not cut to 1, and 99999999999 gives 0 instead of
  // wrapping.
  const Case cases[] = {{" 25", 25}, {"+7 ", 7}, {"-3", -3},        {"abc", 0},
                        {"1.5", 0},  {"", 0},    {"99999999999", 0}};
  for (const auto& k : cases) {
    Tables("[]", "[]", std::string(R"([{"Lv":1,"GemPerMinute":")") + k.text + R"("}])");
    world_.log().Clear();
    EXPECT_EQ(Gems().GetOfflineGem(), k.rate) << k.text;
    // In this list a rate of 0 occurs only for refused text, so it also marks where a warning is
    // due. A case with the valid text "0" would need a flag of its own.
    if (k.rate == 0) {
      EXPECT_TRUE(Has("is not an integer; no offline earnings")) << k.text;
    }
  }
}

TEST_F(GemTest, LookupsTakeTheFirstRowOfALevel) {
  Tables(R"([{"Lv":4,"Cost":1},{"Lv":4,"Cost":2}])", R"([{"Lv":4,"WinMin":9,"WinMax":9}])");
  EXPECT_EQ(Gems().CostDataByLevel(4)->Cost, 1);
  // The plain lookups are strict and give null for a level without a row; falling back to a near
  // row is left to the price and payout calls.
  EXPECT_EQ(Gems().CostDataByLevel(5), nullptr);
  EXPECT_EQ(Gems().EarnDataByLevel(4)->WinMin, 9);
  EXPECT_EQ(Gems().OfflineDataByLevel(4), nullptr);
  EXPECT_EQ(Gems().RewardDataByLevel(4), nullptr);
}

TEST_F(GemTest, LevelWithoutARowUsesTheNearestRow) {
  // The rows are deliberately out of order, with a second level 5 row after level 8. Level 7 must
  // still take the first level 5 row and cost 50, neither 55 nor the 80 of level 8.
  Tables(R"([{"Lv":3,"Cost":30},{"Lv":5,"Cost":50},{"Lv":8,"Cost":80},{"Lv":5,"Cost":55}])", "[]");
  struct Case {
    int32_t level;
    int64_t price;
    const char* warning;
  };
  const Case cases[] = {
      {5, 50, nullptr},
      {7, 50,
       "GemManager: no Cost row for level 7; using the row of level 5"},  // the last one below
      {20, 80, "GemManager: no Cost row for level 20; using the row of level 8"},
      {1, 30, "GemManager: no Cost row for level 1; using the row of level 3"},  // before the
                                                                                 // first: the first
  };
  // With no Ranger owned and no increment in the rows, the price equals the Cost column and so
  // identifies the row used.
  Save().humanOwned = 0;
  for (const auto& k : cases) {
    world_.log().Clear();
    EXPECT_EQ(Gems().GetCostOfUnit(k.level, Race::Ranger), k.price) << k.level;
    if (k.warning) {
      EXPECT_TRUE(Has(k.warning)) << k.level;
    }
  }

  // Empty tables: an error, and nothing to pay or charge.
  world_.log().Clear();
  EXPECT_EQ(Gems().GetGemWinForLevel(), 0);
  EXPECT_EQ(Gems().GetOfflineGem(), 0);
  // The Cost table has rows here, but the Reward table is empty, so there is no multiplier and the
  // reward is 0.
  EXPECT_EQ(Gems().GetLuckyRewardGem(), 0);
  EXPECT_TRUE(Has("GemManager: the Earn table is empty; nothing for level 1"));
}

TEST_F(GemTest, TextForms) {
  CostDOB c;
  c.Lv = 3, c.Cost = 100, c.IncPerUnit = 20;
  EXPECT_EQ(c.ToString(),
            "<b>--- Gem Config Level ---</b>\n<b>Level:</b> 3\n<b>Base Cost:</b> 100\n"
            "<b>Cost Increase Per Unit:</b> 20\n");
  EarnDOB e;
  e.Lv = 2, e.LoseMin = 1, e.LoseMax = 2, e.WinMin = 3, e.WinMax = 4;
  EXPECT_EQ(e.ToString(), "<b>--- Earn Level 2 ---</b>\n<b>Lose: 1 - 2 </b>\n<b>Win: 3 - 4 </b>\n");
  OfflineDOB o;
  // The rate is kept and printed as text, so its leading blank survives and the expected line has
  // two blanks before 25.
  o.Lv = 9, o.GemPerMinute = " 25";
  EXPECT_EQ(o.ToString(),
            "<b>--- Offline config ---</b>\n<b>Level:</b> 9\n<b>Earn per minute:</b>  25\n");
}

TEST_F(GemTest, CustomTextMissingASheetLeavesTheShippedTables) {
  Tables(R"([{"Lv":1,"Cost":7}])", "[]");
  // One missing sheet refuses the whole text, including its valid Cost sheet, so the price stays 7
  // and does not become 9.
  GameConfig::Instance().customGemConfig = R"({"Cost":[{"Lv":1,"Cost":9}],"Earn":[],"Offline":[]})";
  GemManager::ResetForTests();
  EXPECT_EQ(Gems().CostDataByLevel(1)->Cost, 7);
  EXPECT_TRUE(Has("GemManager: the custom table text is rejected (it has no sheet 'Reward')"));

  // Adding an empty Reward sheet is enough for acceptance: the sheets have to be present, not
  // filled.
  GameConfig::Instance().customGemConfig =
      R"({"Cost":[{"Lv":1,"Cost":9}],"Earn":[],"Offline":[],"Reward":[]})";
  GemManager::ResetForTests();
  EXPECT_EQ(Gems().CostDataByLevel(1)->Cost, 9);
}

}  // namespace
}  // namespace game
