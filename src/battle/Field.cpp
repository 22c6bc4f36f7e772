/*
 * Forwards the board's play check, merged unit, button refresh and save to gameController. Without
 * one, the answers are false or null and the requests do nothing.
 */
#include "src/battle/Field.h"

#include "src/battle/GameController.h"

namespace game {

bool Field::ControllerIsPlaying() const { return gameController && gameController->IsPlaying(); }

Unit* Field::CreateMergedUnit(int level, Race race, fc::Vec3 position) {
  return gameController ? gameController->CreateUnit(level, race, position, Team::Player, true)
                        : nullptr;
}

void Field::AfterMerge() {
  if (gameController) gameController->UpdateButtonStatus();
}

void Field::SaveBoard() {
  if (gameController) gameController->Save();
}

}  // namespace game
