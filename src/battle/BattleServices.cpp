#include "src/battle/BattleServices.h"

#include "engine/core/Log.h"
#include "src/player/DataManager.h"

namespace game {

bool SpendGemFromBalance(int64_t price) {
  UserData& user = *DataManager::Instance().UserData;
  if (user.Gem() < price) {
    fc::Log::Info("You not enough Gem!");
    return false;
  }
  user.SetGem(user.Gem() - price);
  return true;
}

bool BattleServices::SpendGem(int64_t price) { return SpendGemFromBalance(price); }

}  // namespace game
