// Attribution reporting (in-app events and ad revenue to the attribution service). A child of
// the main controller, found there by its type; it holds no state and sends nothing of its own:
// the game's reports go through AnalyticController.
#pragma once

#include "src/util/BaseController.h"

namespace game {

class AppsFlyerAnalysticController : public BaseController {};

}  // namespace game
