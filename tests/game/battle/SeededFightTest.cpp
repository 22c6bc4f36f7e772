// Seeded fights of the shipped campaign: the army of each row is drawn from its seed, the fight
// runs headless to its end, and the winner must match the recorded table. A fight replayed from
// the same seed takes the same frames and leaves the same survivors.
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/core/Random.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

struct FightRow {
  int level = 0;
  uint64_t seed = 0;
  std::string winner;  // "player" or "enemy"
  int frames = 0;      // frames of the recording; informative, the winner is what must hold
};

std::vector<FightRow> RecordedFights() {
  std::ifstream in(FUSECRAFT_SOURCE_DIR "/tests/game/battle/data/seeded_fights.txt");
  std::vector<FightRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    FightRow r;
    if (fields >> r.level >> r.seed >> r.winner >> r.frames) rows.push_back(r);
  }
  return rows;
}

struct FightResult {
  BattleOutcome outcome = BattleOutcome::None;
  int frames = 0;
  std::vector<std::tuple<int32_t, float, float>> survivors;  // health and place of each unit left
};

class SeededFightTest : public BattleTest {
 protected:
  // The player's army drawn from the seed: 3 to 12 units on distinct cells, of levels around
  // the campaign's progress at that level, either race.
  std::map<int32_t, UnitEntity> ArmyFor(int level, uint64_t seed) {
    fc::Random::InitState(seed);
    std::map<int32_t, UnitEntity> army;
    const int count = fc::Random::Range(3, 13);
    const int top = std::max(1, level / 6 + 2);
    while (static_cast<int>(army.size()) < count) {
      int cell = fc::Random::Range(0, 15);
      if (army.count(cell)) continue;
      Race race = fc::Random::Range(0, 2) == 0 ? Race::Melee : Race::Ranger;
      army.emplace(cell, UnitEntity(fc::Random::Range(0, top), race));
    }
    return army;
  }

  // Headless unless `visuals`: the picture's own work (poses, particles, bars) is left out, as in
  // a balance run; the fight must not notice.
  FightResult Play(int level, uint64_t seed, bool visuals = false) {
    world_.engine().SetVisuals(visuals);
    User().SetCurrentLevel(level - 1);
    Save().Units = ArmyFor(level, seed);
    fc::Random::InitState(seed);
    Load(kLevelBaseScene);
    Level().Fight();
    FightResult r;
    const int limit = 180 * 60;
    while (Level().outcome() == BattleOutcome::None && r.frames < limit) {
      world_.Frames(1);
      ++r.frames;
    }
    r.outcome = Level().outcome();
    for (Unit* u : Controller().GatherUnits()) {
      fc::Vec3 p = u->transform().position();
      r.survivors.emplace_back(u->currentHealth(), p.x, p.z);
    }
    return r;
  }
};

const char* WinnerOf(BattleOutcome o) {
  return o == BattleOutcome::Victory ? "player" : o == BattleOutcome::Defeat ? "enemy" : "none";
}

TEST_F(SeededFightTest, EachRecordedFightEndsWithTheRecordedWinner) {
  const std::vector<FightRow> rows = RecordedFights();
  ASSERT_EQ(rows.size(), 20u) << "the table of recorded fights is missing or incomplete";
  for (const FightRow& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level) + " seed " + std::to_string(row.seed));
    FightResult r = Play(row.level, row.seed);
    EXPECT_EQ(WinnerOf(r.outcome), row.winner)
        << "after " << r.frames << " frames (recorded " << row.frames << ")";
  }
}

TEST_F(SeededFightTest, AFightReplaysExactlyFromItsSeedWithOrWithoutVisuals) {
  FightResult first = Play(7, 4242, true);
  ASSERT_NE(first.outcome, BattleOutcome::None);
  for (bool visuals : {true, false}) {
    SCOPED_TRACE(visuals ? "replayed with visuals" : "replayed headless");
    FightResult again = Play(7, 4242, visuals);
    EXPECT_EQ(again.outcome, first.outcome);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.survivors, first.survivors);
  }
}

}  // namespace
}  // namespace game::test
