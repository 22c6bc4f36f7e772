// Attribution reporting (in-app events and ad revenue to the attribution service). A child of
// the main controller; nothing of the shell calls it yet, and its reports come with the
// analytics issue.
#pragma once

#include "src/util/BaseController.h"

namespace game {

class AppsFlyerAnalysticController : public BaseController {};

}  // namespace game
