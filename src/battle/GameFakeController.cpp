/*
 * Runs the battle whose armies are laid out by hand: starting binds the fight button and builds
 * both sides from the scene's markers. A purchase costs nothing here; it takes a free cell, spawns
 * through the same path as CreateUnit, and touches the save data only to raise an owned counter.
 */
#include "src/battle/GameFakeController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "src/battle/BattleServices.h"
#include "src/battle/FieldFake.h"
#include "src/battle/PlaceBox.h"
#include "src/player/DataManager.h"

namespace game {

FieldBase* GameFakeController::board() const { return field.Get(); }

void GameFakeController::Start() {
  Bind(fightButton.Get(), &GameFakeController::Fight);
  BuildFromMarkers(false);
}

void GameFakeController::BeforeBoardMerge() { PlayBattleSound("Audios/Merge"); }

Unit* GameFakeController::CreateUnit(int level, Race race, fc::Vec3 position, Team team) {
  return SpawnUnit(level, race, position, team, false, false);
}

bool GameFakeController::TryBuyUnit(int level, Race race) {
  // The cell is found before the unit is made, so a full or absent board returns false with no
  // stray unit, counter change or sound.
  PlaceBox* cell = field ? field->GetPlaceableBox(-1) : nullptr;
  if (!cell) return false;
  Unit* unit = CreateUnit(level, race, cell->position(), Team::Player);
  if (!unit) return false;
  cell->PlaceUnit(unit);
  SaveGameData& save = *DataManager::Instance().SaveGameData;
  if (race == Race::Melee) {
    save.beastOwned += 1;
    PlayBattleSound("Audios/PurchaseDino");
  } else {
    save.humanOwned += 1;
    PlayBattleSound("Audios/PurchaseHuman");
  }
  return true;
}

void GameFakeController::Save() {
  // Deliberately empty: the sandbox's units are laid out by hand, not the player's army, so a
  // drop here must not replace the saved board.
}

void GameFakeController::OnVictoryWithMain(int levelNumber) {
  Context().Battle().LogLevelEnd(levelNumber, DataManager::Instance().SaveGameData->defeatTimes);
}

}  // namespace game
