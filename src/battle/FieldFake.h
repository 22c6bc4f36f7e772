// The board of the battle sandbox: the drag and drop of FieldBase for GameFakeController. A merge
// plays the merge sound from the board itself and refreshes no buttons.
#pragma once

#include "engine/core/Object.h"
#include "src/battle/FieldBase.h"

namespace game {

class GameFakeController;

class FieldFake : public FieldBase {
 public:
  fc::Ref<GameFakeController> gameController;  // set by the controller at its creation

 protected:
  bool ControllerIsPlaying() const override;
  Unit* CreateMergedUnit(int level, Race race, fc::Vec3 position) override;
  void BeforeMergeCreate() override;
  void SaveBoard() override;
};

}  // namespace game
