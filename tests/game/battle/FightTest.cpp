// Whole fights, headless, with the shipped roster, AI and level table: the armies fight to an
// end, early levels fall to the starting army and a purchase, and a late formation beats it.
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

class FightTest : public BattleTest {
 protected:
  BattleOutcome Play(int levelNumber, const std::map<int32_t, UnitEntity>& army,
                     double limit = 120) {
    User().SetCurrentLevel(levelNumber - 1);
    Save().Units = army;
    Load(kLevelBaseScene);
    Level().Fight();
    EXPECT_TRUE(Level().IsPlaying());
    EXPECT_TRUE(RunFight(limit)) << "level " << levelNumber << " did not end in " << limit << " s";
    return Level().outcome();
  }
};

TEST_F(FightTest, TheShippedLevelsAreBalancedForMergedArmies) {
  using E = UnitEntity;
  struct Case {
    int level;
    std::map<int32_t, UnitEntity> army;
    BattleOutcome expected;
  };
  const Case cases[] = {
      // The first-open army and one bought Ranger take the first level.
      {1,
       {{2, E(0, Race::Melee)}, {4, E(0, Race::Ranger)}, {3, E(0, Race::Ranger)}},
       BattleOutcome::Victory},
      // A few merges carry the player through the first section.
      {10,
       {{1, E(1, Race::Melee)},
        {2, E(1, Race::Melee)},
        {3, E(1, Race::Melee)},
        {6, E(1, Race::Ranger)},
        {7, E(1, Race::Ranger)},
        {8, E(0, Race::Ranger)}},
       BattleOutcome::Victory},
      // The same army has no chance against a late formation.
      {40,
       {{1, E(1, Race::Melee)},
        {2, E(1, Race::Melee)},
        {3, E(1, Race::Melee)},
        {6, E(1, Race::Ranger)},
        {7, E(1, Race::Ranger)},
        {8, E(0, Race::Ranger)}},
       BattleOutcome::Defeat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_EQ(Play(c.level, c.army), c.expected);
  }
}

// Every strike, shot and impact plays on a mixer channel of its own until it ends; the music and
// a wheel's loop need one each besides. When they run out the oldest effect is cut. Level 9
// Rangers loose three arrows an attack: about the busiest fight there is.
TEST_F(FightTest, FifteenAgainstFifteenNeverNeedMoreMixerChannelsThanThereAre) {
  std::vector<std::pair<std::string, std::string>> formation;
  std::map<int32_t, UnitEntity> army;
  for (int cell = 0; cell < 15; ++cell) {
    const bool melee = cell % 2 == 0;
    formation.emplace_back(LevelDOB::CellName(cell), melee ? "M9" : "R9");
    army.emplace(cell, UnitEntity(9, melee ? Race::Melee : Race::Ranger));
  }
  UseLevels({formation});
  AddMainController();
  AudioController::CreatePersistent();
  auto& backend =
      dynamic_cast<fc::NullAudioBackend&>(world_.engine().Get<fc::AudioSystem>().backend());
  User().SetCurrentLevel(0);
  Save().Units = army;
  Load(kLevelBaseScene);
  ASSERT_EQ(Level().enemyTeam()->size(), 15u);
  Level().Fight();
  size_t most = 0;
  for (int frame = 0; frame < 120 * 60 && Level().outcome() == BattleOutcome::None; ++frame) {
    world_.Frames(1);
    most = std::max(most, backend.voices().size());
  }
  EXPECT_NE(Level().outcome(), BattleOutcome::None);
  EXPECT_GT(most, 10u);  // the fight was heard
  EXPECT_LE(most + 2, static_cast<size_t>(fc::SdlAudioBackend::kMixerChannels))
      << most << " effects at once";
}

TEST_F(FightTest, AFightAtThreeTimesTheSpeedEndsAndPutsTheClockBack) {
  GameInfo::Get().speed = 3;
  using E = UnitEntity;
  Play(1, {{2, E(0, Race::Melee)}, {4, E(0, Race::Ranger)}});
  EXPECT_FLOAT_EQ(fc::Time::timeScale(), 3.f);
  world_.Seconds(1.0);  // 3 s of game time
  EXPECT_FLOAT_EQ(fc::Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace game::test
