// The battle sandbox's controller: armies placed by hand with markers, drag and merge on the
// board, Fight, and the end with its popup. No shop, prices, offers, boss table, lucky reward,
// tutorial or time-scale change, and it never rewrites the player's saved army.
#pragma once

#include "src/battle/BattleController.h"

namespace game {

class FieldFake;

class GameFakeController : public BattleControllerBase {
 public:
  fc::Ref<FieldFake> field;

  // The sandbox's board is not the player's army: the saved board is left as it is.
  void Save() override;
  // Kept for the callers that ask after new units; the sandbox has none to check.
  void CheckForNewUnit() {}

  // As the level controller's, without sounds.
  Unit* CreateUnit(int level, Race race, fc::Vec3 position, Team team);
  // A unit on the first free cell of the sandbox's board (the owned counter and purchase sound
  // as in a level; the saved board is not touched); false when the board is full.
  bool TryBuyUnit(int level, Race race);

  FieldBase* board() const override;
  // A merge on the sandbox's board sounds from the board, whatever the unlocks.
  void BeforeBoardMerge() override;

 protected:
  void Start() override;
  void OnVictoryWithMain(int levelNumber) override;
};

}  // namespace game
