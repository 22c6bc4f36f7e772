/*
 * Forwards the play check, the merged unit and the save to gameController, giving false, null or
 * no action without one. The merge sound needs no controller.
 */
#include "src/battle/FieldFake.h"

#include "src/battle/BattleController.h"
#include "src/battle/GameFakeController.h"

namespace game {

bool FieldFake::ControllerIsPlaying() const {
  return gameController && gameController->IsPlaying();
}

Unit* FieldFake::CreateMergedUnit(int level, Race race, fc::Vec3 position) {
  return gameController ? gameController->CreateUnit(level, race, position, Team::Player) : nullptr;
}

void FieldFake::BeforeMergeCreate() { PlayBattleSound("Audios/Merge"); }

void FieldFake::SaveBoard() {
  if (gameController) gameController->Save();
}

}  // namespace game
