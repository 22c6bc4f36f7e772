// The automation command of cross-promotion: {"cmd":"crossPromo"}.
#pragma once

namespace fc {
class AutomationDriver;
}

namespace game {

void RegisterCrossPromoAutomation(fc::AutomationDriver& driver);

}  // namespace game
