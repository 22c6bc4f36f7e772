// Automation commands of the remote configuration and analytics:
//   {"cmd":"analytics","since":K}  the events sent from index K on, and the next index
//   {"cmd":"remoteConfig"}         the fetch state and the current value of every remote key
#pragma once

namespace fc {
class AutomationDriver;
}

namespace game {

void RegisterServicesAutomation(fc::AutomationDriver& driver);

}  // namespace game
