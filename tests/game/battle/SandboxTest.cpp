// The battle sandbox: armies from markers, merges that sound from the board, a victory that logs
// only the level's end, and a board that never touches the player's saved army.
#include "src/combat/PlaceHolders.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

class SandboxTest : public BattleTest {};

TEST_F(SandboxTest, MarkersLayOutBothArmiesAndTheSavedBoardIsNeitherReadNorWritten) {
  Save().Units = {{0, UnitEntity(4, Race::Melee)}, {9, UnitEntity(2, Race::Ranger)}};
  const auto saved = Save().Units;
  Load(kBattleSandboxScene);
  ASSERT_NE(sandbox_, nullptr);
  EXPECT_EQ(UnitsOf(Team::Enemy).size(), 3u);
  EXPECT_EQ(sandbox_->enemyTeam()->size(), 3u);
  // The three player markers stand on the cells nearest them (1, 3 and 7).
  ASSERT_NE(UnitAt(1), nullptr);
  ASSERT_NE(UnitAt(3), nullptr);
  ASSERT_NE(UnitAt(7), nullptr);
  EXPECT_EQ(UnitAt(0), nullptr);
  EXPECT_EQ(UnitAt(9), nullptr);
  EXPECT_EQ(UnitAt(1)->race, Race::Melee);
  EXPECT_EQ(UnitAt(7)->race, Race::Ranger);

  DragCell(7, 12);
  EXPECT_NE(UnitAt(12), nullptr);
  EXPECT_EQ(Save().Units, saved);
}

TEST_F(SandboxTest, AMergeSoundsOnceFromTheBoard) {
  AddMainController();
  RecordingAudio* audio = AddAudio();
  Save().beastUnlocked = {0, 1, 2};  // the merged level is known: no unlock
  Load(kBattleSandboxScene);
  DragCell(1, 3);
  ASSERT_NE(UnitAt(3), nullptr);
  EXPECT_EQ(UnitAt(3)->level, 2);
  EXPECT_EQ(audio->Count("Audios/Merge"), 1);
  EXPECT_EQ(audio->Count("Audios/HeroUnlock"), 0);
}

TEST_F(SandboxTest, AVictoryLogsTheLevelEndButNoWinAndLeavesTheClockAlone) {
  AddMainController();
  RecordingServices* services = UseServices();
  GameInfo::Get().speed = 2;
  Load(kBattleSandboxScene);
  Unit* killer = UnitAt(1);
  auto stat = std::make_shared<UnitStat>(*killer->stat);
  stat->damage = 1000000;
  killer->stat = stat;
  sandbox_->Fight();
  ASSERT_TRUE(sandbox_->IsPlaying());
  EXPECT_FLOAT_EQ(fc::Time::timeScale(), 1.f);
  for (Unit* e : UnitsOf(Team::Enemy)) e->TakeDamage(killer);
  EXPECT_EQ(sandbox_->outcome(), BattleOutcome::Victory);
  EXPECT_EQ(services->Count("LogLevelEnd 1 0"), 1);
  EXPECT_EQ(services->Count("LogLevelWin"), 0);
  world_.Seconds(2.6);
  EXPECT_EQ(services->Count("ShowVictory level"), 1);
}

TEST_F(SandboxTest, ADefeatCountsWithoutTheMainController) {
  Load(kBattleSandboxScene);
  sandbox_->Fight();
  world_.Frames(1);
  Unit* enemy = UnitsOf(Team::Enemy).at(0);
  auto stat = std::make_shared<UnitStat>(*enemy->stat);
  stat->damage = 1000000;
  enemy->stat = stat;
  for (Unit* u : UnitsOf(Team::Player)) u->TakeDamage(enemy);
  EXPECT_EQ(sandbox_->outcome(), BattleOutcome::Defeat);
  EXPECT_EQ(Save().defeatTimes, 1);
}

}  // namespace
}  // namespace game::test
