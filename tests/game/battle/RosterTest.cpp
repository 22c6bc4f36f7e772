// The roster and unit creation: the merge rule, the queries' bounds, sizes, unlocks with their
// popup and sounds, buying into the first free cell, and saved or table entries that name no
// unit.
#include "src/art/audio/SoundLibrary.h"
#include "src/battle/UnitRoster.h"
#include "src/combat/BossTemplates.h"
#include "src/combat/Projectile.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

// Starts every test from a level table of one level with a single Melee enemy of level 0. Each
// test loads the scene itself, so that saved units, services, audio or another level table can be
// put in place before the level is built.
class RosterTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    UseLevels({{{"R1_3", "M0"}}});
  }
  // Dereferences the instance unchecked, so the tests load the level scene before their first
  // call.
  UnitManager& Roster() { return *UnitManager::Instance(); }
};

TEST_F(RosterTest, TheShippedRosterHasElevenNamedLevelsPerRaceThatGrowStronger) {
  Load(kLevelBaseScene);
  for (Race race : {Race::Melee, Race::Ranger}) {
    SCOPED_TRACE(RaceName(race));
    ASSERT_EQ(Roster().LevelCount(race), 11);
    for (int level = 0; level < 11; ++level) {
      UnitTemplatePtr t = Roster().GetUnit(level, race);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->race, race);
      EXPECT_FALSE(t->unitName.empty());
      UnitStatPtr s = Roster().GetUnitStat(level, race);
      ASSERT_TRUE(s);
      EXPECT_GE(s->hitCount, 1);
      // Level 0 has nothing below it to compare with. From level 1 up, health must rise strictly,
      // while damage times attackRate need only be above zero: a level may deal less per second
      // than the one below it and still pass.
      if (level > 0) {
        UnitStatPtr below = Roster().GetUnitStat(level - 1, race);
        EXPECT_GT(s->health, below->health);
        EXPECT_GT(s->damage * s->attackRate, 0.f);
      }
    }
  }
  // Rangers shoot, Melee units walk; some templates die their own way or strike with an effect.
  int customDie = 0, attackFx = 0, customAI = 0;
  // Created as enemies, since player units can unlock levels and enemies don't.
  for (int level = 0; level < 11; ++level) {
    Unit* m = Level().CreateUnit(level, Race::Melee, {0, 0, 0}, Team::Enemy, false);
    Unit* r = Level().CreateUnit(level, Race::Ranger, {0, 0, 0}, Team::Enemy, false);
    EXPECT_NE(m->navMeshAgent(), nullptr);
    EXPECT_FALSE(m->projectile);
    EXPECT_TRUE(r->projectile);
    EXPECT_EQ(r->navMeshAgent(), nullptr);
    // The flags add up as 0 or 1, so the totals count units. The checks after the loop ask only
    // for at least one of each kind, which leaves the roster free to move a trait to another
    // template.
    customDie += m->customDie + r->customDie;
    attackFx += m->hasAttackFx;
    customAI += m->hasCustomAI + r->hasCustomAI;
  }
  EXPECT_GT(customDie, 0);
  EXPECT_GT(attackFx, 0);
  EXPECT_GT(customAI, 0);
}

// A sound name the synthesizer does not know plays nothing: a fight of such units is silent.
TEST_F(RosterTest, EveryUnitBossAndProjectileSoundIsOneTheGameMakes) {
  Load(kLevelBaseScene);
  // The empty name is checked apart from the synthesizer, so a template with no sound set is
  // reported as that and not as an unknown sound.
  auto expectKnown = [](const std::string& who, const std::string& sound) {
    EXPECT_FALSE(sound.empty()) << who;
    EXPECT_TRUE(synth::Synthesize(sound)) << who << " plays " << sound;
  };
  // A failed ASSERT returns from this lambda only, so one bad unit is reported and the loops below
  // go on to the others.
  auto check = [&](Unit* u, const std::string& who) {
    ASSERT_TRUE(u) << who;
    expectKnown(who + " attack", u->attackSound);
    if (!u->projectile) return;
    // The splatter sound sits on the Projectile component of the prefab, so a shot has to be
    // instantiated to read it. Units without a projectile have returned by now.
    fc::GameObject* shot = u->projectile.Instantiate();
    auto* p = shot ? shot->GetComponent<Projectile>() : nullptr;
    ASSERT_TRUE(p) << who;
    expectKnown(who + " projectile", p->splatterSound);
  };
  for (int level = 0; level < 11; ++level)
    for (Race race : {Race::Melee, Race::Ranger})
      check(Level().CreateUnit(level, race, {0, 0, 0}, Team::Enemy, false),
            std::string(RaceName(race)) + " " + std::to_string(level));
  // Bosses come from their own templates and not from a race and level, so they are instantiated
  // directly instead of through CreateUnit.
  for (const UnitTemplatePtr& boss : MakeBossTemplates())
    check(boss->Instantiate(nullptr), boss->unitName);
}

TEST_F(RosterTest, CanMergeOnlyTheSameRaceAndLevelBelowTheLast) {
  Load(kLevelBaseScene);
  struct Case {
    int l1;
    Race r1;
    int l2;
    Race r2;
    bool merge;
  };
  // With eleven levels the last is 10: two Rangers of level 10 have nothing to become, while two
  // of level 9 still merge into one of level 10. The other refusals differ in just one thing, race
  // or level.
  const Case cases[] = {
      {3, Race::Melee, 3, Race::Melee, true},   {3, Race::Melee, 3, Race::Ranger, false},
      {3, Race::Melee, 4, Race::Melee, false},  {10, Race::Ranger, 10, Race::Ranger, false},
      {9, Race::Ranger, 9, Race::Ranger, true}, {0, Race::Ranger, 0, Race::Ranger, true},
  };
  for (const Case& c : cases) {
    Unit* a = Level().CreateUnit(c.l1, c.r1, {0, 0, 0}, Team::Enemy, false);
    Unit* b = Level().CreateUnit(c.l2, c.r2, {0, 0, 0}, Team::Enemy, false);
    EXPECT_EQ(Roster().CanMerge(a, b), c.merge) << c.l1 << " " << c.l2;
  }
  EXPECT_FALSE(Roster().CanMerge(nullptr, nullptr));
}

TEST_F(RosterTest, QueriesAnswerNoneOutsideTheListsAndForUnknownRaces) {
  Load(kLevelBaseScene);
  // A value that is neither Melee nor Ranger, as a damaged save could hold.
  const Race bogus = static_cast<Race>(7);
  // -1 and 11 lie one step outside the valid levels 0 to 10. The unknown race is paired with the
  // valid level 0, so only the race can be the reason for the refusal.
  for (auto [level, race] :
       {std::pair{-1, Race::Melee}, std::pair{11, Race::Ranger}, std::pair{0, bogus}}) {
    EXPECT_FALSE(Roster().GetUnit(level, race)) << level;
    EXPECT_FALSE(Roster().GetUnitStat(level, race)) << level;
  }
  // Merging level 4 gives the roster's own entry for level 5, one level up in the same race.
  EXPECT_EQ(Roster().GetMergedUnit(4, Race::Melee), Roster().GetUnit(5, Race::Melee));
  EXPECT_EQ(LogCount("Get merged unit for id 4, race Melee"), 1);
  EXPECT_FALSE(Roster().GetMergedUnit(10, Race::Melee));  // no level after the last
  EXPECT_FALSE(Roster().GetMergedUnit(2, bogus));
  // Three queries above were given the unknown race, yet one line is expected in all: the plain
  // lookups and the merge lookup must not each log it.
  EXPECT_EQ(LogCount("Invalid race"), 1);
}

TEST_F(RosterTest, CreatedUnitsAreTaggedSizedByLevelAndGetTheRosterStats) {
  Load(kLevelBaseScene);
  Unit* low = Level().CreateUnit(0, Race::Melee, {1, 0, 1}, Team::Player, false);
  Unit* high = Level().CreateUnit(10, Race::Melee, {1, 0, 1}, Team::Player, false);
  Unit* four = Level().CreateUnit(4, Race::Ranger, {1, 0, 1}, Team::Enemy, false);
  // Size grows by 0.05 a level: level 0 stands at 1.0, level 4 at 1 + 4 * 0.05 = 1.2 and level 10
  // at 1.5.
  EXPECT_NEAR(low->transform().localScale().x, 1.f, 1e-6f);
  EXPECT_NEAR(high->transform().localScale().x, 1.5f, 1e-5f);
  EXPECT_NEAR(four->transform().localScale().y, 1.2f, 1e-5f);
  EXPECT_EQ(low->gameObject()->tag(), "Player");
  EXPECT_EQ(four->gameObject()->tag(), "Enemy");
  EXPECT_EQ(four->team, Team::Enemy);
  EXPECT_EQ(four->level, 4);
  EXPECT_EQ(four->stat, Roster().GetUnitStat(4, Race::Ranger));  // shared, not a copy
  EXPECT_NEAR(four->transform().eulerAngles().y, 180.f, 1e-3f);  // faces the player
  EXPECT_EQ(low->gameObject()->parent(), Level().unitsRoot.Get());
  ASSERT_NE(low->healthbar(), nullptr);
  EXPECT_EQ(low->healthbar()->manager(), Level().PlayerHealthBarManager.Get());
  EXPECT_EQ(four->healthbar()->manager(), Level().EnemyHealthBarManager.Get());
  // CreateUnit itself enters an enemy in the team list; no fight has started here.
  const auto& enemies = *Level().enemyTeam();
  EXPECT_NE(std::find(enemies.begin(), enemies.end(), fc::Ref<Unit>(four)), enemies.end());
}

TEST_F(RosterTest, ANewPlayerLevelUnlocksOnceWithItsPopupAndSoundThenMergesSoundAsMerges) {
  AddMainController();
  RecordingAudio* audio = AddAudio();
  RecordingServices* services = UseServices();
  Load(kLevelBaseScene);
  ASSERT_TRUE(Level().hasMainController());
  ASSERT_EQ(Save().beastUnlocked, (std::vector<int32_t>{0}));

  Level().CreateUnit(0, Race::Melee, {0, 0, 0}, Team::Player, false);  // unlocked from the start
  EXPECT_TRUE(services->unlocks.empty());
  Level().CreateUnit(3, Race::Melee, {0, 0, 0}, Team::Player, false);
  // Only the level created is added. Levels 1 and 2, which were skipped, stay locked, so the list
  // can have gaps.
  EXPECT_EQ(Save().beastUnlocked, (std::vector<int32_t>{0, 3}));
  ASSERT_EQ(services->unlocks.size(), 1u);
  EXPECT_EQ(services->unlocks[0].first, Roster().GetUnit(3, Race::Melee)->unitName);
  EXPECT_EQ(services->unlocks[0].second, Roster().GetUnitStat(3, Race::Melee)->health);
  EXPECT_EQ(audio->Count("Audios/HeroUnlock"), 1);
  EXPECT_EQ(audio->Count("Audios/Merge"), 0);

  // The last argument marks the unit as the result of a merge. Level 3 is already unlocked by now,
  // so the merge sound plays and the unlock count stays at one.
  Level().CreateUnit(3, Race::Melee, {0, 0, 0}, Team::Player, true);
  EXPECT_EQ(services->unlocks.size(), 1u);
  EXPECT_EQ(audio->Count("Audios/HeroUnlock"), 1);
  EXPECT_EQ(audio->Count("Audios/Merge"), 1);
  // Enemies never unlock anything.
  Level().CreateUnit(6, Race::Ranger, {0, 0, 0}, Team::Enemy, false);
  // Melee unlocks are kept in beastUnlocked and Ranger unlocks in humanUnlocked, so a level 6
  // Ranger would have shown up here.
  EXPECT_EQ(Save().humanUnlocked, (std::vector<int32_t>{0}));
}

TEST_F(RosterTest, WithoutTheMainControllerNothingUnlocksAndNoSoundPlays) {
  RecordingAudio* audio = AddAudio();
  RecordingServices* services = UseServices();
  Load(kLevelBaseScene);
  ASSERT_FALSE(Level().hasMainController());
  // A new level and the merge flag together would give cause for both an unlock and a merge sound,
  // so the checks below cover both at once.
  Level().CreateUnit(5, Race::Ranger, {0, 0, 0}, Team::Player, true);
  EXPECT_EQ(Save().humanUnlocked, (std::vector<int32_t>{0}));
  EXPECT_TRUE(services->unlocks.empty());
  EXPECT_EQ(audio->Count("Audios/HeroUnlock") + audio->Count("Audios/Merge"), 0);
}

TEST_F(RosterTest, TryBuyUnitTakesTheFirstFreeCellAndCountsThePurchase) {
  AddMainController();
  RecordingAudio* audio = AddAudio();
  RecordingServices* services = UseServices();
  Load(kLevelBaseScene);
  // Cells 0 and 1 are taken, which makes cell 2 the first free one. After the purchase three of
  // the fifteen cells are filled and 12 remain.
  Put(0, 0, Race::Melee);
  Put(1, 0, Race::Melee);
  const int humans = Save().humanOwned;
  // A grant of a level the player never had: unlock popup and sound, and the purchase sound.
  ASSERT_TRUE(Level().TryBuyUnit(5, Race::Ranger));
  ASSERT_NE(UnitAt(2), nullptr);
  EXPECT_EQ(UnitAt(2)->level, 5);
  // The purchase is already in the save record here, with no call to Level().Save() in the test.
  EXPECT_EQ(Save().Units.at(2), UnitEntity(5, Race::Ranger));
  EXPECT_EQ(Save().humanOwned, humans + 1);
  EXPECT_EQ(audio->Count("Audios/PurchaseHuman"), 1);
  EXPECT_EQ(audio->Count("Audios/HeroUnlock"), 1);
  EXPECT_EQ(services->unlocks.size(), 1u);
  EXPECT_EQ(Level().AvailableSlot(), 12);
  const int beasts = Save().beastOwned;
  ASSERT_TRUE(Level().TryBuyUnit(0, Race::Melee));
  EXPECT_EQ(Save().beastOwned, beasts + 1);
  EXPECT_EQ(audio->Count("Audios/PurchaseDino"), 1);
}

TEST_F(RosterTest, ABuyOnAFullBoardChangesNothing) {
  AddMainController();
  RecordingAudio* audio = AddAudio();
  Load(kLevelBaseScene);
  EXPECT_EQ(Level().AvailableSlot(), 15);
  for (int i = 0; i < 15; ++i) Put(i, 0, Race::Ranger);
  EXPECT_EQ(Level().AvailableSlot(), 0);
  // Writes the full board to the record first, so that the comparison after the refused purchase
  // is made against all fifteen units.
  Level().Save();
  const auto saved = Save().Units;
  const int owned = Save().humanOwned;
  const size_t units = Controller().GatherUnits().size();
  EXPECT_FALSE(Level().TryBuyUnit(0, Race::Ranger));
  EXPECT_EQ(Save().Units, saved);
  EXPECT_EQ(Save().humanOwned, owned);
  EXPECT_EQ(Controller().GatherUnits().size(), units);
  EXPECT_EQ(audio->played.size(), 0u);
}

TEST_F(RosterTest, SavedEntriesThatNameNoUnitLeaveTheirCellsEmpty) {
  // One good entry and four bad ones: cell 4 has a level past the last, cell 6 an unknown race,
  // and 20 and -1 lie outside the board's cells 0 to 14.
  Save().Units = {{2, UnitEntity(0, Race::Melee)},
                  {4, UnitEntity(42, Race::Ranger)},
                  {6, UnitEntity(1, static_cast<Race>(9))},
                  {20, UnitEntity(0, Race::Melee)},
                  {-1, UnitEntity(0, Race::Melee)}};
  Load(kLevelBaseScene);
  ASSERT_NE(UnitAt(2), nullptr);
  EXPECT_EQ(UnitAt(4), nullptr);
  EXPECT_EQ(UnitAt(6), nullptr);
  EXPECT_EQ(UnitsOf(Team::Player).size(), 1u);
  // One line each for cells 4 and 6, which exist on the board but whose units cannot be made.
  EXPECT_EQ(LogCount("cannot be made; the cell stays empty"), 2);
  // The two entries off the board: one line for both, and they leave the record.
  EXPECT_EQ(LogCount("2 saved units on cells the board does not have (-1, ...); they are left out"),
            1);
  EXPECT_EQ(Save().Units.count(20) + Save().Units.count(-1), 0u);
  // Cells whose entry could not be made count as free: 15 less the one unit on cell 2.
  EXPECT_EQ(Level().AvailableSlot(), 14);
}

TEST_F(RosterTest, ALevelCellPastTheRosterLeavesItsSlotEmpty) {
  UseLevels({{{"R1_1", "M0"}, {"R1_2", "M5"}, {"R2_1", "R9"}}});
  Load(kLevelBaseScene);
  // A roster cut down to three levels per race, as a game with fewer templates would have.
  // Built again from a scene loaded afresh.
  for (auto* list : {&Roster().MeleeList, &Roster().RangerList}) list->resize(3);
  // The shortened lists have to outlast this reload, since the enemies are made from them. Levels
  // 0 to 2 remain, so M0 is still made while M5 and R9 are not.
  world_.engine().scenes().LoadScene(kLevelBaseScene);
  world_.engine().scenes().ProcessFrame();
  world_.Frames(1);
  // The reload brings a new controller; the pointer kept from the first load would still name the
  // old one.
  level_ = FindIn<GameController>();
  std::vector<Unit*> enemies = UnitsOf(Team::Enemy);
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(enemies[0]->level, 0);
  EXPECT_EQ(LogCount("No Melee unit of level 5 in the roster"), 1);
  EXPECT_EQ(LogCount("No Ranger unit of level 9 in the roster"), 1);
  // A slot that stays empty adds no null entry to the team list, so its size is the number of
  // enemies really made.
  EXPECT_EQ(Level().enemyTeam()->size(), 1u);
}

TEST_F(RosterTest, GetFirstUnitReadsTheFightsPlayerList) {
  UseLevels({{{"R3_5", "R0"}}});
  Load(kLevelBaseScene);
  Put(0, 0, Race::Ranger);
  // Stands behind a Ranger and ahead of another Melee unit, so the search must both skip the wrong
  // race and stop at the first match.
  Unit* m1 = Put(1, 0, Race::Melee);
  Put(2, 0, Race::Melee);
  EXPECT_EQ(Level().GetFirstUnit(Race::Melee), nullptr);  // no fight yet
  Level().Fight();
  EXPECT_EQ(Level().GetFirstUnit(Race::Melee), m1);
  EXPECT_EQ(Level().GetUnit(1), m1);
  // A number far past the three units placed answers null.
  EXPECT_EQ(Level().GetUnit(99), nullptr);
}

}  // namespace
}  // namespace game::test
