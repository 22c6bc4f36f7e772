/*
 * Hands out the screen size kept in the current run's context.
 */
#include "src/data/CONST.h"

#include "src/util/GameContext.h"

namespace game {

CONST::ScreenSize& CONST::Screen() { return Context().Part<ScreenSize>(); }

}  // namespace game
