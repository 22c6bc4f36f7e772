// Whole fights, headless, with the shipped roster, AI and level table: the armies fight to an
// end, early levels fall to the starting army and a purchase, and a late formation beats it; and
// the window's fixed-step loop, fed uneven frame times, fights the headless fight step for step.
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/FixedStep.h"
#include "engine/core/Random.h"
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

// How a fight ended, taken in the step that decided it.
struct FightEnd {
  BattleOutcome outcome = BattleOutcome::None;
  int64_t steps = 0;               // from the fight's start to the deciding step
  std::vector<std::string> units;  // team, race, level and health of each unit left
  bool operator==(const FightEnd&) const = default;
  friend void PrintTo(const FightEnd& e, std::ostream* os) {
    *os << "outcome " << static_cast<int>(e.outcome) << " after " << e.steps << " steps, units "
        << ::testing::PrintToString(e.units);
  }
};

class FixedStepFightTest : public FightTest {
 protected:
  // Fights level 10 with a merged army from seed 99: `advance` moves the game on until the
  // fight is decided (or 120 s of display time pass).
  FightEnd Fight(const std::function<void()>& advance) {
    fc::Random::InitState(99);
    User().SetCurrentLevel(9);
    using E = UnitEntity;
    Save().Units = {{1, E(1, Race::Melee)},  {2, E(1, Race::Melee)},  {3, E(1, Race::Melee)},
                    {6, E(1, Race::Ranger)}, {7, E(1, Race::Ranger)}, {8, E(0, Race::Ranger)}};
    Load(kLevelBaseScene);
    FightEnd end;
    const int64_t start = world_.engine().time().frameCount;
    // Looks after every step, in the step itself: a display frame may run more after it.
    const int probe = world_.engine().AddSystem(fc::Phase::Render, [&] {
      if (end.outcome != BattleOutcome::None || Level().outcome() == BattleOutcome::None) return;
      end.outcome = Level().outcome();
      end.steps = world_.engine().time().frameCount - start;
      for (Unit* u : Level().GatherUnits())
        end.units.push_back(fmt::format("{} {} {} {}", TeamName(u->team), RaceName(u->race),
                                        u->level, u->currentHealth()));
    });
    Level().Fight();
    for (int i = 0; i < 120 * 60 && end.outcome == BattleOutcome::None; ++i) advance();
    world_.engine().RemoveSystem(probe);
    return end;
  }
};

TEST_F(FixedStepFightTest, AWindowedRunOfUnevenFramesFightsTheHeadlessFight) {
  const FightEnd headless = Fight([&] { world_.Frames(1); });
  ASSERT_NE(headless.outcome, BattleOutcome::None);
  ASSERT_FALSE(headless.units.empty());

  // A display that stutters: fast and slow frames, frames of no whole step, and stalls far over
  // the cap (their surplus is dropped, so the game falls behind the wall but not out of step).
  const double frames[] = {0.007, 0.0255, 1.0 / 60.0,  0.004,      0.0031,
                           0.041, 0.5,    1.0 / 144.0, 1.0 / 30.0, 0.0};
  fc::FixedStep clock;
  size_t next = 0;
  const FightEnd windowed =
      Fight([&] { clock.Advance(world_.engine(), frames[next++ % std::size(frames)]); });
  EXPECT_EQ(windowed, headless);
  EXPECT_GT(clock.stepsDropped(), 0);
}

}  // namespace
}  // namespace game::test
