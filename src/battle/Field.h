// The player's board in a level scene: the drag and drop of FieldBase, asking the level battle
// controller whether a fight runs, to create merged units and to save; a merge also refreshes
// the buy buttons.
#pragma once

#include "engine/core/Object.h"
#include "src/battle/FieldBase.h"

namespace game {

class GameController;

class Field : public FieldBase {
 public:
  fc::Ref<GameController> gameController;  // set by the controller at its creation

 protected:
  bool ControllerIsPlaying() const override;
  Unit* CreateMergedUnit(int level, Race race, fc::Vec3 position) override;
  void AfterMerge() override;
  void SaveBoard() override;
};

}  // namespace game
