/*
 * Finds the shared flags that belong to the current run.
 */
#include "src/data/GameInfo.h"

#include "src/util/GameContext.h"

namespace game {

GameInfo& GameInfo::Get() { return Context().Part<GameInfo>(); }

}  // namespace game
