/*
 * Builds both armies of a level, sells units onto the board, records the board and reports how the
 * fight ended. Start builds the units first, then uses the highest levels found to place the
 * offers. The saved Units record is the shared state: BuildPlayerArmy reads it, a purchase adds to
 * it and Save rewrites it from the cells. Those changes are made inside a DataManager::Action,
 * which groups them into one commit. The fight speeds up the clock, and _timeScaleSet remembers
 * that it still has to be put back.
 */
#include "src/battle/GameController.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "src/battle/BattleServices.h"
#include "src/battle/Field.h"
#include "src/battle/LevelBase.h"
#include "src/battle/PlaceBox.h"
#include "src/combat/BattleLayers.h"
#include "src/combat/BossManager.h"
#include "src/combat/EnvironmentManager.h"
#include "src/combat/FieldEnemy.h"
#include "src/combat/HealthBar.h"
#include "src/data/CONST.h"
#include "src/data/GameConfig.h"
#include "src/data/GameInfo.h"
#include "src/data/LevelManager.h"
#include "src/data/rsd/RSDSerializer.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"

namespace game {

namespace {
SaveGameData& SaveData() { return *DataManager::Instance().SaveGameData; }
int32_t CurrentLevel() { return DataManager::Instance().UserData->CurrentLevel(); }
}  // namespace

FieldBase* GameController::board() const { return field.Get(); }

void GameController::Awake() {
  BattleControllerBase::Awake();
  if (MainController) MainController->Game = this;
}

void GameController::OnDestroy() {
  // The link is cleared only if it still points here, because the next scene's controller may have
  // registered itself before this one is destroyed.
  if (MainController && MainController->Game == this) MainController->Game = nullptr;
  // A scene replaced before its popup routine ran must not leave the clock sped up.
  if (_timeScaleSet) fc::Time::SetTimeScale(1.f);
  BattleControllerBase::OnDestroy();
}

void GameController::Start() {
  Bind(fightButton.Get(), &GameController::Fight);
  Bind(buyBeastGemButton.Get(), &GameController::BuyBeastByGem);
  Bind(buyHumanGemButton.Get(), &GameController::BuyHumanByGem);
  if (LevelBase* lb = _levelBase.Get()) {
    Bind(lb->buyMeleeAd.Get(), &GameController::BuyBeastByAd);
    Bind(lb->buyRangerAd.Get(), &GameController::BuyHumanByAd);
  }

  // The units come first: the saved army fills the cells, and the returned levels are what
  // PlaceOffers needs below.
  _maxLevels = BuildUnits();
  UpdateButtonStatus();
  if (!isTestMode)
    if (EnvironmentManager* env = EnvironmentManager::Instance()) env->CheckEnvironment();
  if (!_isHasMainController) return;

  BattleServices& services = Context().Battle();
  services.CheckAndShowReward();
  ShowBossOffer();
  PlaceOffers(_maxLevels);
  if (services.HasTutorialManager())
    Invoke([] { Context().Battle().CheckTutorial(CurrentLevel()); }, kTutorialDelay, true);
  // The bars stay hidden during preparation; OnFightStart shows them again.
  if (PlayerHealthBarManager) PlayerHealthBarManager->Hide();
  if (EnemyHealthBarManager) EnemyHealthBarManager->Hide();
  _startTime = fc::Clock::Now();
}

// ---- building the units ----

std::pair<int, int> GameController::BuildUnits() {
  const int m = GameConfig::Instance().minOfferUnitLevel;
  if (isTestMode) {
    BuildFromMarkers(isBossMode);
    return {std::max(0, m - 1), std::max(0, m - 1)};
  }
  // The level number is one above the stored level: a stored 4 asks the tables for level 5.
  const int n = CurrentLevel() + 1;
  // The list has to exist before any boss is created, because MakeBoss appends to it without a
  // check.
  _enemyTeam = std::make_shared<UnitList>();
  int x = 0, y = 0;
  if (isBossMode) {
    for (const BossData& data : BossRsd::Instance().GetBossData(n)) CreateBossUnit(data);
  } else {
    BuildEnemyFormation(n, x, y);
  }
  // x and y carry on from the enemy formation, so the player's units can only raise them.
  BuildPlayerArmy(x, y);
  return {std::max(x, m - 1), std::max(y, m - 1)};
}

// Cell i of the row belongs to enemy slot i. A cell that is empty, unreadable or without a slot is
// skipped and leaves a gap; the cells after it keep their own slots.
void GameController::BuildEnemyFormation(int levelNumber, int& maxMelee, int& maxRanger) {
  std::shared_ptr<const LevelDOB> row = LevelManager::Instance().GetLevelData(levelNumber);
  if (!row) {
    // The level flow never asks past the table; if it does, the level starts without enemies
    // (and is won at the fight's start) instead of not starting at all.
    fc::Log::Warning(
        fmt::format("Level {} has no row in the level table: no enemies", levelNumber));
    return;
  }
  fc::Log::Info(row->ToString());
  std::vector<std::string> cells = row->ToList();
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    LevelCell cell = LevelCell::Parse(cells[static_cast<size_t>(i)]);
    if (cell.kind == LevelCell::Kind::Empty) continue;
    if (cell.kind == LevelCell::Kind::Bad) {
      fc::Log::Warning(fmt::format(
          "Level {}: cell {} {} is not a unit; that enemy slot stays empty", levelNumber,
          LevelDOB::CellName(i), RSDQuoteCell(cells[static_cast<size_t>(i)])));
      continue;
    }
    fc::GameObject* slot = fieldEnemy ? fieldEnemy->GetSlot(i) : nullptr;
    if (!slot) {
      fc::Log::Warning(fmt::format("Level {}: no enemy slot {}; cell {} is left out", levelNumber,
                                   i, LevelDOB::CellName(i)));
      continue;
    }
    // A unit that could not be made must not raise the maximum levels, so the loop moves on before
    // they are updated.
    if (!CreateUnit(cell.level, cell.race, slot->transform().position(), Team::Enemy, false))
      continue;
    if (cell.race == Race::Melee)
      maxMelee = std::max(maxMelee, cell.level);
    else
      maxRanger = std::max(maxRanger, cell.level);
  }
}

// Works in two passes: first it drops entries without a cell, then it creates a unit for each
// remaining one. The second pass relies on the first for a valid board and cell.
void GameController::BuildPlayerArmy(int& maxMelee, int& maxRanger) {
  BoardUnits& saved = SaveData().Units;
  // Entries for cells the board does not have cannot be played: they are dropped from the
  // record (its stored text kept aside first) with one warning line, however many there are.
  std::vector<int32_t> offBoard;
  // The keys are collected first because erasing entries inside this loop would invalidate its
  // iterator. Without a board every entry lands in the list.
  for (const auto& [cell, entity] : saved)
    if (!field || !field->CellAt(cell)) offBoard.push_back(cell);
  if (!offBoard.empty()) {
    const std::string why =
        fmt::format("{} saved units on cells the board does not have ({}{})", offBoard.size(),
                    offBoard.front(), offBoard.size() > 1 ? ", ..." : "");
    fc::Log::Warning(why + "; they are left out");
    DataManager& data = DataManager::Instance();
    // Has to happen before the erasing below is committed, while the stored text still holds the
    // dropped units.
    data.KeepStoredAside(CONST::PLAYER_PREF_SAVE_GAME_DATA, why);
    DataManager::Action dropOffBoard(data);
    for (int32_t cell : offBoard) saved.erase(cell);
  }
  for (const auto& [cell, entity] : saved) {
    // No null checks are needed: the first pass removed the entries whose cell lookup fails, and
    // without a board the record is empty by now.
    PlaceBox* box = field->CellAt(cell);
    Unit* unit = CreateUnit(entity.level, entity.race, box->position(), Team::Player, false);
    if (!unit) {
      fc::Log::Warning(fmt::format(
          "Saved unit at cell {} (level {}, race {}) cannot be made; the cell stays empty", cell,
          entity.level, static_cast<int>(entity.race)));
      continue;
    }
    box->PlaceUnit(unit);
    if (entity.race == Race::Melee)
      maxMelee = std::max(maxMelee, entity.level);
    else
      maxRanger = std::max(maxRanger, entity.level);
  }
}

Unit* GameController::CreateUnit(int level, Race race, fc::Vec3 position, Team team, bool isMerge) {
  return SpawnUnit(level, race, position, team, isMerge, true);
}

Unit* GameController::CreateBossUnit(const BossData& data) {
  fc::Log::Info("Create boss unit with data: " + data.ToString());
  fc::GameObject* slot = fieldEnemy ? fieldEnemy->GetBossSlot(data.position) : nullptr;
  if (!slot) {
    fc::Log::Warning(
        fmt::format("Boss {} has no enemy slot {}; it is left out", data.id, data.position));
    return nullptr;
  }
  return MakeBoss(data, slot->transform().position());
}

Unit* GameController::CreateBossUnit(const BossData& data, fc::Vec3 position) {
  return MakeBoss(data, position);
}

Unit* GameController::CreateMarkedBoss(int id, int32_t health, int32_t dmg, fc::Vec3 position) {
  return CreateBossUnit(BossData(id, health, dmg), position);
}

// The template supplies the body and the base stats, and the boss row then overrides health,
// damage and attack rate. Without a template or an instance it returns null before _enemyTeam is
// touched.
Unit* GameController::MakeBoss(const BossData& data, fc::Vec3 position) {
  BossManager* bosses = BossManager::Instance();
  UnitTemplatePtr bossTemplate = bosses ? bosses->GetBoss(data.id) : nullptr;
  if (!bossTemplate) {
    fc::Log::Warning(fmt::format("No boss template {}; that boss is left out", data.id));
    return nullptr;
  }
  Unit* boss = bossTemplate->Instantiate(unitsRoot.Get(), position);
  if (!boss) return nullptr;
  fc::GameObject* g = boss->gameObject();
  g->SetTag(TeamName(Team::Enemy));
  g->SetLayer(BattleLayers::Unit());
  g->transform().SetPosition(position);
  boss->team = Team::Enemy;
  boss->isBoss = true;
  // Its own record, so two bosses of one template keep their own values.
  auto stat = std::make_shared<UnitStat>(boss->stat ? *boss->stat : UnitStat{});
  stat->health = data.health;
  stat->damage = data.dmg;
  stat->attackRate = static_cast<float>(data.attackRate);
  boss->stat = stat;
  // Requested after the new stats are assigned, so the boss already has its own health at that
  // point.
  boss->RequestAHealthbar(EnemyHealthBarManager.Get());
  // Adds half a turn about the vertical axis to the rotation the template gave it.
  g->transform().SetRotation(g->transform().rotation() * fc::Euler(0.f, 180.f, 0.f));
  _enemyTeam->emplace_back(boss);
  return boss;
}

// ---- the board ----

bool GameController::TryBuyUnit(int level, Race race) {
  bool placed = false;
  {
    // The inner scope ends the action before AfterPurchase runs, so the sound and the button
    // refresh follow a purchase that is already committed.
    DataManager::Action purchase(DataManager::Instance());
    placed = PlaceBoughtUnit(level, race);
  }
  if (placed) AfterPurchase(race);
  return placed;
}

// The unit is created before the record is touched, so both early returns leave the board and the
// counts as they were.
bool GameController::PlaceBoughtUnit(int level, Race race) {
  PlaceBox* cell = field ? field->GetPlaceableBox(-1) : nullptr;
  if (!cell) return false;
  Unit* unit = CreateUnit(level, race, cell->position(), Team::Player, false);
  if (!unit) return false;
  cell->PlaceUnit(unit);
  SaveGameData& save = SaveData();
  // Also replaces an entry left under this cell by a saved unit that could not be made, since such
  // a cell still counts as free.
  save.Units.insert_or_assign(cell->index, UnitEntity(unit->level, unit->race));
  if (race == Race::Melee)
    save.beastOwned += 1;
  else
    save.humanOwned += 1;
  return true;
}

void GameController::AfterPurchase(Race race) {
  PlayBattleSound(race == Race::Melee ? "Audios/PurchaseDino" : "Audios/PurchaseHuman");
  UpdateButtonStatus();
}

// Counts the free cells; null entries are left out, and without a board the result is 0.
int GameController::AvailableSlot() const {
  if (!field) return 0;
  return static_cast<int>(
      std::count_if(field->placeableBoxes.begin(), field->placeableBoxes.end(),
                    [](const fc::Ref<PlaceBox>& b) { return b && b->placeable; }));
}

void GameController::Save() {
  // A drop or a merge: the board, with any unlock the merge made, is committed as one action.
  DataManager::Action boardChanged(DataManager::Instance());
  SaveGameData& save = SaveData();
  // The record is rebuilt from the cells instead of being patched, so no old positions survive:
  // after a move from cell 3 to cell 7 only the entry for 7 remains.
  save.Units.clear();
  if (!field) return;
  for (const auto& ref : field->placeableBoxes) {
    PlaceBox* box = ref.Get();
    if (!box || box->placeable) continue;
    if (Unit* unit = box->currentUnit.Get())
      save.Units.insert_or_assign(box->index, UnitEntity(unit->level, unit->race));
  }
}

// ---- the fight ----

void GameController::OnFightStart() {
  if (PlayerHealthBarManager) PlayerHealthBarManager->Show();
  if (EnemyHealthBarManager) EnemyHealthBarManager->Show();
  fc::Time::SetTimeScale(static_cast<float>(GameInfo::Get().speed));
  // While this is set, OnDestroy puts the clock back to 1; OnTimeScaleReset clears it once the
  // base class has done so.
  _timeScaleSet = true;
}

void GameController::SetUIFight() {
  BattleControllerBase::SetUIFight();
  // Accepts null, which covers the two offers passed directly. The buttons are tested first
  // because their object is asked of them.
  auto hide = [](fc::GameObject* g) {
    if (g) g->SetActive(false);
  };
  if (buyBeastGemButton) hide(buyBeastGemButton->gameObject());
  if (buyHumanGemButton) hide(buyHumanGemButton->gameObject());
  if (LevelBase* lb = _levelBase.Get()) {
    if (lb->buyMeleeAd) hide(lb->buyMeleeAd->gameObject());
    if (lb->buyRangerAd) hide(lb->buyRangerAd->gameObject());
    hide(lb->meleeOffer.Get());
    hide(lb->rangerOffer.Get());
  }
}

// Reports the defeat count as it stands, so any reset of defeatTimes has to come after this call.
void GameController::OnVictoryWithMain(int levelNumber) {
  BattleServices& services = Context().Battle();
  services.LogLevelEnd(levelNumber, SaveData().defeatTimes);
  services.LogLevelWin(levelNumber, SecondsSinceStart());
}

void GameController::OnDefeatWithMain(int levelNumber) {
  Context().Battle().LogLevelLose(levelNumber, SecondsSinceStart());
}

// Measured from the end of Start, so the preparation time counts as well as the fight. Fractions
// are cut off: 59.9 seconds are reported as 59.
int64_t GameController::SecondsSinceStart() const {
  return static_cast<int64_t>((fc::Clock::Now() - _startTime).TotalSeconds());
}

}  // namespace game
