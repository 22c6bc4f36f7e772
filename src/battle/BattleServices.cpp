/*
 * Gives the battle two routes for spending gems and passes back the result of the one taken, so
 * callers must check it before granting anything.
 */
#include "src/battle/BattleServices.h"

#include "engine/core/Log.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/util/GameContext.h"

namespace game {

bool SpendGemFromBalance(int64_t price) { return DataManager::Instance().SpendGem(price); }

bool BattleServices::SpendGem(int64_t price) {
  game::MainController* main = Context().MainController.Get();
  return main ? main->SpendGem(price) : SpendGemFromBalance(price);
}

}  // namespace game
