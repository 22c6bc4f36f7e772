// The shell's automation commands and queries:
//   {"cmd":"records"} → {"ok":true,"UserData":"…","SettingData":"…","SaveGameData":"…"}, the
//   three records exactly as stored (null for one not stored);
//   {"cmd":"popups"}  → {"ok":true,"popups":["PopupAlert", …]}, the popups shown.
#pragma once

#include <string>
#include <vector>

namespace fc {
class AutomationDriver;
}

namespace game {

void RegisterShellAutomation(fc::AutomationDriver& driver);
// The object names of every popup shown in the loaded scenes, in hierarchy order (the registry's
// and any other, such as the consent popup of the loading screen).
std::vector<std::string> ShownPopupNames();

}  // namespace game
