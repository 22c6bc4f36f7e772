// The shipped game tables, read through the managers: a campaign that ramps from a few of the
// lowest units to full formations of high ones, economy rows for every level, and boss fights.
#include <gtest/gtest.h>

#include <cmath>

#include "src/data/BossRsd.h"
#include "src/data/GemManager.h"
#include "src/data/LevelManager.h"
#include "src/data/rsd/RSDConverter.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

class ShippedTables : public test::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    UseAssets(test::ShippedAssets());
  }
  // Units of a level and its power: a unit of level L is worth two of level L - 1.
  static std::vector<LevelCell> Units(const LevelDOB& row) {
    std::vector<LevelCell> out;
    for (const auto& c : row.ToList()) {
      auto cell = LevelCell::Parse(c);
      if (cell.kind == LevelCell::Kind::Unit) out.push_back(cell);
    }
    return out;
  }
  static double Power(const LevelDOB& row) {
    double p = 0;
    for (const auto& u : Units(row)) p += std::ldexp(1.0, u.level);
    return p;
  }
};

TEST_F(ShippedTables, LoadWithoutErrors) {
  EXPECT_GE(LevelManager::Instance().NumberLevel(), 60);
  EXPECT_FALSE(GemManager::Instance().CostRows().empty());
  EXPECT_FALSE(BossRsd::Instance().BossRows().empty());
  for (const auto& line : world_.log().Since(0))
    EXPECT_NE(line.level, fc::LogLevel::Error) << line.text;
}

TEST_F(ShippedTables, CampaignRampsFromAFewLowUnitsToFullStrongFormations) {
  auto& levels = LevelManager::Instance();
  const int32_t n = levels.NumberLevel();
  for (int32_t lv = 1; lv <= n; ++lv) ASSERT_NE(levels.GetLevelData(lv), nullptr) << lv;

  for (int32_t lv = 1; lv <= 3; ++lv) {
    auto units = Units(*levels.GetLevelData(lv));
    EXPECT_GE(units.size(), 2u) << lv;
    EXPECT_LE(units.size(), 3u) << lv;
    for (const auto& u : units) EXPECT_EQ(u.level, 0) << lv;
  }
  auto last = Units(*levels.GetLevelData(60));
  EXPECT_EQ(last.size(), 15u);
  for (const auto& u : last) {
    EXPECT_GE(u.level, 6);
    EXPECT_LE(u.level, 9);
  }

  // Smooth: no level is much weaker than the one before, and every five levels are stronger.
  for (int32_t lv = 2; lv <= n; ++lv) {
    EXPECT_GE(Power(*levels.GetLevelData(lv)), 0.8 * Power(*levels.GetLevelData(lv - 1))) << lv;
    if (lv > 5) {
      EXPECT_GT(Power(*levels.GetLevelData(lv)), Power(*levels.GetLevelData(lv - 5))) << lv;
    }
  }
}

TEST_F(ShippedTables, EveryLevelHasEconomyRowsThatGrow) {
  auto& gems = GemManager::Instance();
  const int32_t n = LevelManager::Instance().NumberLevel();
  std::shared_ptr<const CostDOB> prevCost;
  std::shared_ptr<const EarnDOB> prevEarn;
  for (int32_t lv = 1; lv <= n; ++lv) {
    auto cost = gems.CostDataByLevel(lv);
    auto earn = gems.EarnDataByLevel(lv);
    auto offline = gems.OfflineDataByLevel(lv);
    auto reward = gems.RewardDataByLevel(lv);
    ASSERT_TRUE(cost && earn && offline && reward) << lv;
    EXPECT_GT(cost->Cost, 0) << lv;
    EXPECT_GT(cost->IncPerUnit, 0) << lv;
    EXPECT_LT(earn->LoseMin, earn->LoseMax) << lv;
    EXPECT_LT(earn->WinMin, earn->WinMax) << lv;
    EXPECT_LT(earn->LoseMax, earn->WinMin) << lv;  // a victory always pays more than a defeat
    EXPECT_TRUE(ParseInt32(offline->GemPerMinute).value_or(0) > 0) << lv;
    EXPECT_GE(reward->Multiply, 1) << lv;
    // A victory buys at least one unit at the level's base price.
    EXPECT_GE(earn->WinMin, cost->Cost) << lv;
    if (prevCost) {
      EXPECT_GE(cost->Cost, prevCost->Cost) << lv;
      EXPECT_GT(earn->WinMin, prevEarn->WinMin) << lv;
    }
    prevCost = cost;
    prevEarn = earn;
  }
}

TEST_F(ShippedTables, BossFightsArePlayableAndPayMore) {
  auto& boss = BossRsd::Instance();
  const int32_t n = LevelManager::Instance().NumberLevel();
  ASSERT_GE(boss.BossLevels().size(), 3u);
  bool two = false;
  for (const auto& row : boss.BossRows()) {
    EXPECT_LE(row->Lv, n);
    EXPECT_TRUE(BossRsd::RowProblem(*row).empty()) << row->Lv;
    two = two || row->C == 2;
    for (const auto& b : boss.GetBossData(row->Lv)) {
      EXPECT_GT(b.health, 0);
      EXPECT_GT(b.dmg, 0);
      EXPECT_GT(b.attackRate, 0);
    }
    auto earn = boss.EarnDataByLevel(row->Lv);
    ASSERT_NE(earn, nullptr) << row->Lv;
    EXPECT_GT(earn->WinMin, GemManager::Instance().EarnDataByLevel(row->Lv)->WinMin) << row->Lv;
  }
  EXPECT_TRUE(two);  // some fights have two bosses
}

}  // namespace
}  // namespace game
