// The level battle controller: building the formation and the army, the fight's start and its
// refusals, end detection, the timed end, the shop's buttons and purchases, and the steps that
// need the main controller.
#include "engine/bt/Behavior.h"
#include "engine/core/ObjectPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/battle/WinConfettiEffect.h"
#include "src/combat/EnvironmentManager.h"
#include "src/combat/FieldEnemy.h"
#include "src/combat/PlaceHolders.h"
#include "src/util/MyFunc.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

// No level is loaded in a SetUp here. Each test fills the level table, the save and the services
// first and calls Load last, because the controller builds its armies from them while the scene
// starts. A value changed after Load counts only where the code reads it later.
class ControllerTest : public BattleTest {
 protected:
  // A player unit that fells anything with one hit.
  Unit* Killer() {
    // Cell 14 is the last of the fifteen, so the low-numbered cells stay free for the test's own
    // units.
    Unit* k = Put(14, 0, Race::Melee);
    // The record is copied before the damage is raised, so the change reaches this unit alone even
    // if other units hold the same record.
    auto stat = std::make_shared<UnitStat>(*k->stat);
    stat->damage = 1000000;
    k->stat = stat;
    return k;
  }
  // An empty or dead reference counts as not shown. Only the button's own active flag is read, so
  // a hidden parent would not be noticed.
  bool Shown(const fc::Ref<fc::Button>& b) { return b && b->gameObject()->activeSelf(); }
};

TEST_F(ControllerTest, LevelCellsBecomeEnemiesOnTheirSlots) {
  // A cell name gives row and column, both from 1, with five columns to a row: R2_2 is slot
  // (2-1)*5 + (2-1) = 6 and R3_5 is slot 14. The digit in the value is the level. Of the letters
  // used here only the capital M gives a melee unit; R, X and the small m all give a ranger.
  UseLevels({{{"R1_4", "M3"}, {"R1_1", "R0"}, {"R2_2", "X2"}, {"R3_5", "m2"}}});
  Load(kLevelBaseScene);
  struct Expect {
    int slot;
    int level;
    Race race;
  };
  const Expect expected[] = {
      {3, 3, Race::Melee}, {0, 0, Race::Ranger}, {6, 2, Race::Ranger}, {14, 2, Race::Ranger}};
  std::vector<Unit*> enemies = UnitsOf(Team::Enemy);
  ASSERT_EQ(enemies.size(), 4u);
  for (const Expect& e : expected) {
    fc::Vec3 at = Level().fieldEnemy->GetSlot(e.slot)->transform().position();
    // Enemies are matched by where they stand, not by their place in the list, so the test doesn't
    // depend on the order in which they are created.
    auto it = std::find_if(enemies.begin(), enemies.end(), [&](Unit* u) {
      return glm::length(u->transform().position() - at) < 1e-4f;
    });
    ASSERT_NE(it, enemies.end()) << "slot " << e.slot;
    EXPECT_EQ((*it)->level, e.level) << "slot " << e.slot;
    EXPECT_EQ((*it)->race, e.race) << "slot " << e.slot;
  }
  EXPECT_EQ(Level().enemyTeam()->size(), 4u);
  EXPECT_EQ(LogCount("Level 1:"), 1);  // the row's text form
}

TEST_F(ControllerTest, TheBuildingReturnsTheHighestLevelsBoundedBelowByTheOfferLevel) {
  struct Case {
    std::map<int32_t, UnitEntity> board;
    std::vector<std::pair<std::string, std::string>> enemies;
    std::pair<int, int> expected;
  };
  // The expected pair is melee, then ranger, taken over both armies. In the first case melee 5
  // comes from the board, and ranger 6 from the enemy beats the board's 2. In the second the
  // highest are melee 2 and ranger 1, and both are raised to the floor of 3.
  const Case cases[] = {
      {{{0, UnitEntity(0, Race::Melee)},
        {1, UnitEntity(5, Race::Melee)},
        {2, UnitEntity(2, Race::Ranger)}},
       {{"R1_1", "R6"}},
       {5, 6}},
      {{{0, UnitEntity(2, Race::Melee)}}, {{"R1_1", "R1"}, {"R1_2", "M2"}}, {3, 3}},
  };
  for (const Case& c : cases) {
    // The save and the table are replaced before every Load, since the pair is worked out anew for
    // each scene.
    Save().Units = c.board;
    UseLevels({c.enemies});
    Load(kLevelBaseScene);
    EXPECT_EQ(Level().maxUnitLevels(), c.expected);
  }
}

TEST_F(ControllerTest, TheSavedArmyStandsOnItsCells) {
  Save().Units = {{2, UnitEntity(0, Race::Melee)}, {4, UnitEntity(3, Race::Ranger)}};
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  ASSERT_NE(UnitAt(2), nullptr);
  ASSERT_NE(UnitAt(4), nullptr);
  EXPECT_EQ(UnitAt(4)->level, 3);
  EXPECT_EQ(UnitAt(4)->index, 4);
  EXPECT_EQ(UnitAt(2)->transform().position(), Cell(2).position());
  // Fifteen cells less the two taken by the saved army.
  EXPECT_EQ(Level().AvailableSlot(), 13);
}

TEST_F(ControllerTest, AFightWithoutPlayerUnitsDoesNotStart) {
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  Level().Fight();
  EXPECT_FALSE(Level().IsPlaying());
  // A refusal leaves the outcome at None, which is why the later press is still accepted. A fight
  // that has ended refuses with a different message.
  EXPECT_EQ(Level().outcome(), BattleOutcome::None);
  EXPECT_TRUE(Level().fightButton->gameObject()->activeSelf());
  EXPECT_TRUE(Board().enabled());
  EXPECT_EQ(LogCount("Fight refused: there is no unit on the board"), 1);
  // The player can still prepare and then fight.
  Put(0, 0, Race::Melee);
  Level().Fight();
  EXPECT_TRUE(Level().IsPlaying());
}

TEST_F(ControllerTest, AFormationWithoutEnemiesIsWonAtOnce) {
  // One level whose row has no cells, so there is nobody to fight although the player has a unit.
  UseLevels({{}});
  // Set beforehand so that the victory can be seen to clear it.
  Save().justDefeated = true;
  Save().Units = {{0, UnitEntity(0, Race::Ranger)}};
  Load(kLevelBaseScene);
  Level().Fight();
  EXPECT_FALSE(Level().IsPlaying());
  EXPECT_EQ(Level().outcome(), BattleOutcome::Victory);
  EXPECT_FALSE(Save().justDefeated);
  // A second press changes nothing: the fight of this scene is over.
  Level().Fight();
  // Still one after two presses: the second is turned away before it can reach the end of the
  // fight again.
  EXPECT_EQ(LogCount("WIN"), 1);
  EXPECT_EQ(LogCount("Fight refused: this scene's fight has already started"), 1);
}

TEST_F(ControllerTest, TheFightHandsEveryUnitTheOppositeListAndHidesThePreparation) {
  UseLevels({{{"R1_3", "M0"}, {"R3_3", "R0"}}});
  Save().Units = {{2, UnitEntity(0, Race::Melee)}, {4, UnitEntity(0, Race::Ranger)}};
  Load(kLevelBaseScene);
  Level().Fight();
  ASSERT_TRUE(Level().IsPlaying());
  // The comparison is between the lists themselves, not their contents: a unit holds the opposite
  // team's own list, so it sees the same members as the controller does.
  for (Unit* u : UnitsOf(Team::Player)) EXPECT_EQ(u->_enemies, Level().enemyTeam());
  for (Unit* u : UnitsOf(Team::Enemy)) EXPECT_EQ(u->_enemies, Level().playerTeam());
  for (Unit* u : Controller().GatherUnits()) {
    EXPECT_TRUE(u->OnHit);
    EXPECT_TRUE(u->OnDie);
    EXPECT_TRUE(u->AI->enabled());
  }
  EXPECT_EQ(Level().playerTeam()->size(), 2u);
  EXPECT_FALSE(Level().fightButton->gameObject()->activeSelf());
  EXPECT_FALSE(Level().buyBeastGemButton->gameObject()->activeSelf());
  EXPECT_FALSE(Level().buyHumanGemButton->gameObject()->activeSelf());
  // The board's cells stop being drawn together with the buttons; cell 0 stands for the rest.
  EXPECT_FALSE(Cell(0).renderer->enabled());
  EXPECT_TRUE(Level().PlayerHealthBarManager->isShown());
  EXPECT_TRUE(Level().EnemyHealthBarManager->isShown());
}

TEST_F(ControllerTest, TwoDeathsInOneFrameEndTheFightOnce) {
  UseLevels({{{"R1_1", "M0"}, {"R1_5", "M0"}}});
  Load(kLevelBaseScene);
  Unit* killer = Killer();
  Level().Fight();
  std::vector<Unit*> enemies = UnitsOf(Team::Enemy);
  ASSERT_EQ(enemies.size(), 2u);
  // Both hits land with no frame between them. The first kill leaves one enemy alive and must not
  // end the fight; the second ends it, once. The loop runs over the test's own vector, so the
  // controller may change its team list meanwhile.
  for (Unit* e : enemies) e->TakeDamage(killer);
  EXPECT_EQ(Level().outcome(), BattleOutcome::Victory);
  EXPECT_EQ(LogCount("--- All enemy die"), 1);
  EXPECT_EQ(LogCount("WIN"), 1);
  // The survivors report nothing any more.
  EXPECT_FALSE(killer->OnHit);
  EXPECT_FALSE(killer->OnDie);
}

TEST_F(ControllerTest, TheLastPlayerDeathIsADefeatThatCountsEvenWithoutTheMainController) {
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  Unit* mine = Put(0, 0, Race::Ranger);
  Level().Fight();
  Unit* enemy = UnitsOf(Team::Enemy).at(0);
  // The enemy gets its own copy of the record, as in Killer, so that its single hit is fatal.
  auto stat = std::make_shared<UnitStat>(*enemy->stat);
  stat->damage = 1000000;
  enemy->stat = stat;
  world_.Frames(1);
  mine->TakeDamage(enemy);
  EXPECT_EQ(Level().outcome(), BattleOutcome::Defeat);
  EXPECT_TRUE(Save().justDefeated);
  // A defeat is counted here with no main controller, while the reset on a victory needs one, as
  // the next test shows.
  EXPECT_EQ(Save().defeatTimes, 1);
  EXPECT_EQ(LogCount("--- All unit of player die"), 1);
  EXPECT_EQ(LogCount("LOSE"), 1);
}

TEST_F(ControllerTest, AVictoryWithoutTheMainControllerLeavesTheDefeatCount) {
  UseLevels({{{"R1_3", "M0"}}});
  // Any value but zero would do: a reset would show as 0.
  Save().defeatTimes = 4;
  Load(kLevelBaseScene);
  Unit* killer = Killer();
  Level().Fight();
  UnitsOf(Team::Enemy).at(0)->TakeDamage(killer);
  EXPECT_EQ(Level().outcome(), BattleOutcome::Victory);
  EXPECT_EQ(Save().defeatTimes, 4);
}

TEST_F(ControllerTest, TheEndRunsOnGameTimeAtTheFightsSpeedThenTheClockGoesBackToNormal) {
  // The speed is set before the fight because Fight applies it to the clock. At 3 a frame of 1/60
  // s moves game time by 0.05 s, on which the frame counts below rest.
  GameInfo::Get().speed = 3;
  AddMainController();
  RecordingAudio* audio = AddAudio();
  RecordingServices* services = UseServices();
  UseLevels({{{"R1_3", "M0"}}});
  // Starts above zero so that the reset by the victory can be seen. With the main controller
  // present the count goes to 0.
  Save().defeatTimes = 2;
  Load(kLevelBaseScene);
  Unit* killer = Killer();
  world_.Seconds(1);  // the opening fade and the creation effects are over
  Level().Fight();
  EXPECT_FLOAT_EQ(fc::Time::timeScale(), 3.f);
  EXPECT_EQ(services->Count("SetUIOnFight"), 1);
  EXPECT_EQ(services->Count("StopReward"), 1);

  // Something pooled is out when the fight ends: the pool is emptied 0.25 s of game time later.
  fc::Prefab fx{"TestFx",
                [](fc::GameObject* parent) { return fc::GameObject::Create("TestFx", parent); }};
  // The pool has exactly one object out from here on, so its active count falling to 0 marks the
  // moment of the cleanup.
  fc::ObjectPool::Instance().Spawn(fx, {0, 0, 0}, fc::QuatIdentity());
  UnitsOf(Team::Enemy).at(0)->TakeDamage(killer);
  ASSERT_EQ(Level().outcome(), BattleOutcome::Victory);
  EXPECT_EQ(audio->Count("Audios/Win"), 1);
  EXPECT_EQ(services->Count("LogLevelEnd 1 2"), 1);
  EXPECT_EQ(services->Count("LogLevelWin 1"), 1);
  EXPECT_EQ(services->Count("SetUIOnWin"), 1);
  EXPECT_EQ(Save().defeatTimes, 0);
  LevelBase* lb = Level().levelBase();
  auto* confetti = lb->WinConfettiEffect->ConfettiObjects[0]->GetComponent<fc::ParticleSystem>();
  EXPECT_TRUE(confetti->isPlaying());
  // The victory plays the confetti once; looping has to be asked for through Show(true).
  EXPECT_FALSE(confetti->loop);

  // At 3x, 0.25 s of game time is 5 frames; 2 s is 40; 2.5 s is 50.
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 1u);
  // Six frames are 0.3 s of game time, one frame past the cleanup at 0.25 s. The panel is still
  // inactive then: the opening fade is over and the closing one has not begun.
  world_.Frames(6);
  EXPECT_EQ(fc::ObjectPool::Instance().activeCount(), 0u);
  EXPECT_GT(confetti->particleCount(), 0u);
  EXPECT_FALSE(lb->PanelLoader->gameObject()->activeSelf());
  // 41 frames in all, or 2.05 s: past the start of the closing fade at 2 s, but short of the popup
  // at 2.5 s.
  world_.Frames(35);
  EXPECT_TRUE(lb->PanelLoader->gameObject()->activeSelf());  // closing from 2 s
  EXPECT_EQ(services->Count("ShowVictory"), 0);
  // 51 frames in all, or 2.55 s, so the popup has opened and the clock is back at 1. The second
  // that follows therefore runs at normal speed, and the panel finishes closing in it.
  world_.Frames(10);
  EXPECT_EQ(services->Count("ShowVictory level"), 1);
  EXPECT_FLOAT_EQ(fc::Time::timeScale(), 1.f);
  world_.Seconds(1);
  EXPECT_NEAR(lb->PanelLoader->sizeDelta.x, 0.f, 1e-3f);
}

TEST_F(ControllerTest, RestartReloadsTheSceneAndNeverLeavesTheClockSpedUp) {
  GameInfo::Get().speed = 3;
  UseLevels({{{"R1_3", "M0"}}});
  Save().Units = {{0, UnitEntity(0, Race::Melee)}};
  Load(kLevelBaseScene);
  // This reference turns false when its object is destroyed, so it can tell the old controller
  // from the new one after the reload. The raw pointer could not.
  fc::Ref<GameController> first(level_);
  Level().Fight();
  ASSERT_FLOAT_EQ(fc::Time::timeScale(), 3.f);
  Level().Restart();
  // The reload needs frames to take place. Afterwards level_ must be looked up again before
  // Level() is used, since it still points at the destroyed controller.
  world_.Frames(2);
  level_ = FindIn<GameController>();
  ASSERT_NE(level_, nullptr);
  EXPECT_FALSE(first);  // the old scene's controller is gone
  EXPECT_FALSE(Level().IsPlaying());
  EXPECT_FLOAT_EQ(fc::Time::timeScale(), 1.f);
  EXPECT_NE(UnitAt(0), nullptr);  // the army is rebuilt from the save
}

TEST_F(ControllerTest, TheConfettiShowsLoopingOnRequestAndHidesWithoutLeftovers) {
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  WinConfettiEffect& confetti = *Level().levelBase()->WinConfettiEffect;
  ASSERT_EQ(confetti.ConfettiObjects.size(), 3u);
  for (auto& g : confetti.ConfettiObjects) EXPECT_FALSE(g->activeSelf());
  // The argument asks for looping, the opposite of what a victory plays.
  confetti.Show(true);
  world_.Frames(10);
  for (auto& g : confetti.ConfettiObjects) {
    auto* p = g->GetComponent<fc::ParticleSystem>();
    EXPECT_TRUE(g->activeSelf());
    EXPECT_TRUE(p->loop);
    EXPECT_GT(p->particleCount(), 0u);
  }
  confetti.Hide();
  for (auto& g : confetti.ConfettiObjects) {
    EXPECT_FALSE(g->activeSelf());
    // No frame has run since Hide, so the particles are removed at once and not left to fade out
    // by themselves.
    EXPECT_EQ(g->GetComponent<fc::ParticleSystem>()->particleCount(), 0u);
  }
}

TEST_F(ControllerTest, ADefeatWithTheMainControllerOpensItsPopupAndLogsTheLoss) {
  AddMainController();
  RecordingAudio* audio = AddAudio();
  RecordingServices* services = UseServices();
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  Unit* mine = Put(0, 0, Race::Ranger);
  Level().Fight();
  world_.Frames(1);
  Unit* enemy = UnitsOf(Team::Enemy).at(0);
  auto stat = std::make_shared<UnitStat>(*enemy->stat);
  stat->damage = 1000000;
  enemy->stat = stat;
  mine->TakeDamage(enemy);
  EXPECT_EQ(audio->Count("Audios/Lose"), 1);
  EXPECT_EQ(services->Count("LogLevelLose 1"), 1);
  EXPECT_EQ(Save().defeatTimes, 1);
  // Just beyond the 2.5 s after which the victory test sees its popup.
  world_.Seconds(2.6);
  EXPECT_EQ(services->Count("ShowDefeat level"), 1);
}

TEST_F(ControllerTest, HitsShowFloatingNumbersOnlyWithTheMainController) {
  // The pass without the main controller has to come first, because nothing in the loop takes it
  // away once it is added.
  for (bool withMain : {false, true}) {
    SCOPED_TRACE(withMain);
    if (withMain) AddMainController();
    RecordingServices* services = UseServices();
    // Each pass counts from an empty record, so calls from the pass before cannot satisfy the
    // check.
    services->calls.clear();
    // The enemy is of level 5, not 0 as in most of these tests.
    UseLevels({{{"R1_3", "M5"}}});
    Load(kLevelBaseScene);
    Unit* mine = Put(0, 0, Race::Melee);
    Level().Fight();
    Unit* enemy = UnitsOf(Team::Enemy).at(0);
    enemy->TakeDamage(mine);
    // The number shown is the attacker's damage, so the expected call is built from the stat of
    // the unit that struck.
    EXPECT_EQ(services->Count("ShowFloatingNumber " + std::to_string(mine->stat->damage)),
              withMain ? 1 : 0);
  }
}

TEST_F(ControllerTest, WithTheMainControllerTheStartChecksRewardAndHidesTheHealthBars) {
  AddMainController();
  RecordingServices* services = UseServices();
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  EXPECT_EQ(services->Count("CheckAndShowReward"), 1);
  // Before the fight the bars stay hidden; the fight's start shows them, as checked in the test of
  // the hidden preparation.
  EXPECT_FALSE(Level().PlayerHealthBarManager->isShown());
  EXPECT_FALSE(Level().EnemyHealthBarManager->isShown());
  EXPECT_EQ(LogCount("Is Has Main Controller: True"), 1);
}

TEST_F(ControllerTest, TheTutorialIsCheckedAQuarterSecondOfRealTimeAfterTheStart) {
  AddMainController();
  RecordingServices* services = UseServices();
  services->hasTutorial = true;
  // Two levels are needed because the current level is moved to index 1 further down.
  UseLevels({{{"R1_3", "M0"}}, {{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  fc::Time::SetTimeScale(0.f);  // real time, whatever the game's clock does
  User().SetCurrentLevel(1);    // read when the check runs
  // Ten frames are about 0.17 s, short of the quarter second; ten more make about 0.33 s. With the
  // time scale at 0, a wait on game time would never end.
  world_.Frames(10);
  EXPECT_EQ(services->Count("CheckTutorial"), 0);
  world_.Frames(10);
  // The 1 is the level set after Load, which shows that the level is read when the check runs and
  // not when it is scheduled.
  EXPECT_EQ(services->Count("CheckTutorial 1"), 1);
}

TEST_F(ControllerTest, TestModeBuildsBothArmiesFromMarkersAndReadsNoTable) {
  for (bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "boss scene" : "level scene");
    const char* name = boss ? "TestModeBoss" : "TestModeLevel";
    // The level scene with the controller switched to test mode and markers placed under its
    // units' root, before its first frame.
    world_.engine().scenes().Register(name, [boss](fc::Scene& scene) {
      if (boss)
        BuildLevelBossScene(scene);
      else
        BuildLevelBaseScene(scene);
      GameController* c = fc::GameObject::Find("GameController")->GetComponent<GameController>();
      // The mode has to be set inside the builder, before the controller's first frame, when it
      // chooses between markers and tables.
      c->isTestMode = true;
      auto marker = [c](fc::Vec3 at) {
        fc::GameObject* g = fc::GameObject::Create("Marker", c->unitsRoot.Get());
        g->transform().SetPosition(at);
        return g;
      };
      if (boss)
        marker({0, 0, 5})->AddComponent<BossPlaceHolder>()->Set(2, 4000, 77);
      else
        marker({1, 0, 4})->AddComponent<EnemyPlaceHolder>()->Set({3, Race::Melee});
      // The marker stands off the cell's centre by 0.3 and 0.2, so the unit can land on cell 6
      // only by a search for the nearest cell, not by an exact match.
      marker(BoardLayout::CellPosition(6) + fc::Vec3(0.3f, 0.f, 0.2f))
          ->AddComponent<PlayerPlaceHolder>()
          ->Set({2, Race::Ranger});
    });
    Save().Units = {{0, UnitEntity(4, Race::Melee)}};  // not read in test mode
    // The table holds two enemies and the scene one marker, so a single enemy found below means
    // the table was not used.
    UseLevels({{{"R1_1", "M0"}, {"R1_2", "M0"}}});
    Load(name);
    std::vector<Unit*> enemies = UnitsOf(Team::Enemy);
    ASSERT_EQ(enemies.size(), 1u);
    if (boss) {
      EXPECT_EQ(enemies[0]->unitName, "Green Dragon");
      EXPECT_EQ(enemies[0]->stat->health, 4000);
      EXPECT_EQ(enemies[0]->stat->damage, 77);
    } else {
      EXPECT_EQ(enemies[0]->level, 3);
      EXPECT_EQ(enemies[0]->race, Race::Melee);
    }
    // The saved unit would have stood on this cell.
    EXPECT_EQ(UnitAt(0), nullptr);
    ASSERT_NE(UnitAt(6), nullptr);  // the cell nearest the marker
    EXPECT_EQ(UnitAt(6)->level, 2);
    // The pair sits at its floor, one below the lowest level on offer, for melee and ranger alike.
    const int m = GameConfig::Instance().minOfferUnitLevel;
    EXPECT_EQ(Level().maxUnitLevels(), std::make_pair(m - 1, m - 1));
    EXPECT_EQ(EnvironmentManager::Instance()->currentMap(), -1);  // no environment in test mode
  }
}

TEST_F(ControllerTest, TheBossSceneTakesItsEnemiesFromTheBossTable) {
  User().SetCurrentLevel(9);  // level 10: one "Ceberus" at slot 8, 700 health, 55 damage
  Save().Units = {{0, UnitEntity(0, Race::Melee)}};
  Load(kLevelBossScene);
  ASSERT_TRUE(Level().isBossMode);
  std::vector<Unit*> enemies = UnitsOf(Team::Enemy);
  ASSERT_EQ(enemies.size(), 1u);
  Unit* boss = enemies[0];
  EXPECT_EQ(boss->unitName, "Ceberus");
  EXPECT_EQ(boss->stat->health, 700);
  EXPECT_EQ(boss->stat->damage, 55);
  EXPECT_FLOAT_EQ(boss->stat->attackRate, 1.f);
  EXPECT_EQ(boss->gameObject()->tag(), "Enemy");
  // Positions in the boss table count from 1 and slots from 0, so position 8 is slot 7.
  EXPECT_LT(glm::length(boss->transform().position() -
                        Level().fieldEnemy->GetSlot(7)->transform().position()),
            1e-4f);
  // The boss has no effect on the pair, and the player's only unit is of level 0, so both values
  // stay at the floor.
  const int m = GameConfig::Instance().minOfferUnitLevel;
  EXPECT_EQ(Level().maxUnitLevels(), std::make_pair(m - 1, m - 1));
  EXPECT_EQ(LogCount("Create boss unit with data: Boss 1 - Health: 700 - Dmg: 55 - Position: 8"),
            1);
}

TEST_F(ControllerTest, ABossWithoutATemplateOrSlotIsLeftOut) {
  Load(kLevelBossScene);
  // There is no template for kind 9, although position 3 is a good one.
  EXPECT_EQ(Level().CreateBossUnit(BossData(9, 100, 10, 1, 3)), nullptr);
  // Here the kind exists but the position doesn't: they run from 1 to 15, and 16 is one past the
  // last.
  EXPECT_EQ(Level().CreateBossUnit(BossData(1, 100, 10, 1, 16)), nullptr);
  // Both are of kind 2, so a record shared between bosses of one kind would let the second
  // overwrite the first one's health.
  Unit* a = Level().CreateBossUnit(BossData(2, 500, 10, 1, 1));
  Unit* b = Level().CreateBossUnit(BossData(2, 900, 20, 2, 2));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->stat->health, 500);  // each boss keeps its own record
  EXPECT_EQ(b->stat->health, 900);
  EXPECT_NE(a->stat, b->stat);
}

TEST_F(ControllerTest, WithoutTheMainControllerTheGemButtonsBuyForFreeAndTheAdButtonsHide) {
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  // With nothing to spend, the two purchases below can succeed only if no price is asked.
  ASSERT_EQ(User().Gem(), 0);
  EXPECT_TRUE(Shown(Level().buyBeastGemButton));
  EXPECT_TRUE(Shown(Level().buyHumanGemButton));
  EXPECT_FALSE(Shown(Level().levelBase()->buyMeleeAd));
  EXPECT_FALSE(Shown(Level().levelBase()->buyRangerAd));
  EXPECT_FALSE(Level().buyBeastPriceText->text.empty());
  Level().BuyBeastByGem();
  Level().BuyHumanByGem();
  // A purchase writes the new unit into the save by itself; the test doesn't call Save.
  EXPECT_EQ(Save().Units.size(), 2u);
  EXPECT_EQ(User().Gem(), 0);
  Level().BuyBeastByAd();  // no ad service: nothing happens
  EXPECT_EQ(Save().Units.size(), 2u);
}

TEST_F(ControllerTest, AGemPurchaseNeedsThePriceAndAFreeCell) {
  AddMainController();
  RecordingServices* services = UseServices();
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  // The price is read before buying because a purchase raises it; the later checks need the amount
  // really paid.
  const int64_t price = GemManager::Instance().GetPriceOfUnit(Race::Ranger);
  // One gem short is the nearest refusal. The exact price is enough for the second try and leaves
  // 0.
  User().SetGem(price - 1);
  Level().BuyHumanByGem();
  EXPECT_EQ(services->alerts, (std::vector<std::string>{"Not enough money"}));
  EXPECT_TRUE(Save().Units.empty());
  User().SetGem(price);
  Level().BuyHumanByGem();
  EXPECT_EQ(Save().Units.size(), 1u);
  EXPECT_EQ(User().Gem(), 0);
  EXPECT_EQ(services->Count("LogEconomySpend BuyRanger0 Gem " + std::to_string(price)), 1);
  EXPECT_GT(GemManager::Instance().GetPriceOfUnit(Race::Ranger), price);  // the next one costs more

  // The bought unit stands on a cell the test doesn't choose, so only the cells still free are
  // filled.
  for (int i = 0; i < 15; ++i)
    if (Cell(i).placeable) Put(i, 0, Race::Melee);
  // Far more than the raised price, so only the lack of room can refuse this purchase. The
  // unchanged balance then shows that nothing is charged before a cell is found.
  User().SetGem(1000000);
  Level().BuyHumanByGem();
  EXPECT_EQ(services->alerts.back(), "No more space left");
  EXPECT_EQ(User().Gem(), 1000000);
}

// The services' own spend, taken where no main controller is there to ask, keeps the balance
// check the main controller's spend has.
TEST_F(ControllerTest, TheServicesSpendWithoutTheMainControllerOnlyWhatTheBalanceHolds) {
  struct Case {
    const char* what;
    int64_t balance, price;
    bool spent;
    int64_t after;
  } cases[] = {
      {"part of the balance", 50, 20, true, 30},
      {"the whole balance", 100, 100, true, 0},
      {"one more than the balance", 100, 101, false, 100},
      {"anything from nothing", 0, 1, false, 0},
  };
  BattleServices services;  // the default services: no main controller behind them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    User().SetGem(c.balance);
    EXPECT_EQ(services.SpendGem(c.price), c.spent);
    EXPECT_EQ(User().Gem(), c.after);
    // The balance is set again because the first spend may have lowered it. The free function then
    // meets the same case and must give the same answer.
    User().SetGem(c.balance);
    EXPECT_EQ(SpendGemFromBalance(c.price), c.spent);
    EXPECT_EQ(User().Gem(), c.after);
  }
}

TEST_F(ControllerTest, TheButtonsFollowTheBalanceAndTheBoard) {
  AddMainController();
  RecordingServices* services = UseServices();
  UseLevels({{{"R1_3", "M0"}}, {{"R1_3", "M0"}}});
  // Index 1 lies past the tutorial with the services' starting value, so the buttons here simply
  // follow the balance.
  User().SetCurrentLevel(1);
  Load(kLevelBaseScene);
  const int64_t melee = GemManager::Instance().GetPriceOfUnit(Race::Melee);
  const int64_t ranger = GemManager::Instance().GetPriceOfUnit(Race::Ranger);
  LevelBase* lb = Level().levelBase();

  // Past the tutorial levels: gem button when affordable, ad button otherwise.
  User().SetGem(std::min(melee, ranger) - 1);
  Level().UpdateButtonStatus();
  EXPECT_FALSE(Shown(Level().buyBeastGemButton));
  EXPECT_TRUE(Shown(lb->buyMeleeAd));
  User().SetGem(std::max(melee, ranger));
  Level().UpdateButtonStatus();
  EXPECT_TRUE(Shown(Level().buyBeastGemButton));
  EXPECT_TRUE(Shown(Level().buyHumanGemButton));
  EXPECT_FALSE(Shown(lb->buyMeleeAd));
  EXPECT_FALSE(Shown(lb->buyRangerAd));
  EXPECT_EQ(Level().buyBeastPriceText->text, MyFunc::FormatMoney(melee));

  // During the tutorial levels a button hidden for lack of gems stays hidden.
  services->levelForTutorial = 5;
  // The order matters: the button must first be hidden for lack of gems, and only then is the
  // balance raised to see that it doesn't come back.
  User().SetGem(0);
  Level().UpdateButtonStatus();
  EXPECT_FALSE(Shown(Level().buyBeastGemButton));
  User().SetGem(1000);
  Level().UpdateButtonStatus();
  EXPECT_FALSE(Shown(Level().buyBeastGemButton));

  // A full board hides every buy control.
  for (int i = 0; i < 15; ++i) Put(i, 0, Race::Melee);
  Level().UpdateButtonStatus();
  EXPECT_FALSE(Shown(Level().buyHumanGemButton));
  EXPECT_FALSE(Shown(lb->buyRangerAd));
  EXPECT_FALSE(lb->meleeOffer->activeSelf());
}

TEST_F(ControllerTest, AnAdPurchaseGivesAUnitWhenTheRewardArrives) {
  AddMainController();
  RecordingServices* services = UseServices();
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  Level().BuyBeastByAd();
  ASSERT_EQ(services->pendingAdRewards.size(), 1u);
  // The ad has been asked for but has not paid out, so there is no unit yet. The recorder keeps
  // the callback, and calling it below stands for the ad being watched to its end.
  EXPECT_TRUE(Save().Units.empty());
  services->pendingAdRewards[0]();
  EXPECT_EQ(services->Count("LogWatchVideoAd Unit BuyMelee"), 1);
  ASSERT_EQ(Save().Units.size(), 1u);
  // The unit is taken from the start of the map because its cell isn't fixed; only its level and
  // race are.
  EXPECT_EQ(Save().Units.begin()->second, UnitEntity(0, Race::Melee));
}

TEST_F(ControllerTest, TheBuyButtonsAreInertDuringAFight) {
  UseLevels({{{"R1_3", "M0"}}});
  Load(kLevelBaseScene);
  Put(0, 0, Race::Melee);
  Level().Fight();
  Level().BuyBeastByGem();
  Level().BuyHumanByGem();
  // Fifteen cells less the one unit put down. Without a main controller purchases are free, so it
  // is the fight and not the balance that stops them.
  EXPECT_EQ(Level().AvailableSlot(), 14);
}

TEST_F(ControllerTest, TheBossOfferOpensOnBossLevelsUntilClosedForThatLevel) {
  AddMainController();
  RecordingServices* services = UseServices();
  // The offer also depends on this switch, which is turned on before the scene loads.
  GameConfig::Instance().enableBoss = true;
  User().SetCurrentLevel(9);  // level 10 has a boss
  Load(kLevelBaseScene);
  EXPECT_EQ(services->Count("ShowBoss"), 1);
  // The list holds level numbers counted from 1, so 10 belongs to the current level index 9.
  Save().bossPopupClosed.push_back(10);
  Load(kLevelBaseScene);
  // The count covers all loads so far; staying at 1 means this load opened nothing.
  EXPECT_EQ(services->Count("ShowBoss"), 1);
  Load(kLevelBossScene);  // never in the boss scene itself
  EXPECT_EQ(services->Count("ShowBoss"), 1);
}

}  // namespace
}  // namespace game::test
