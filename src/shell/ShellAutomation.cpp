/*
 * Answers two commands of an automation driver: one reads the stored player records, the other
 * lists the shown popups and can open one first. The records come straight from the key-value
 * store, so changes not yet written there do not appear. The list walks the loaded scenes, while
 * opening by name searches only the registry, so a popup outside it can be listed but not opened.
 */
#include "src/shell/ShellAutomation.h"

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/data/CONST.h"
#include "src/player/DataManager.h"
#include "src/shell/MainController.h"
#include "src/shell/PopupBase.h"
#include "src/shell/PopupController.h"

namespace game {

std::vector<std::string> ShownPopupNames() {
  std::vector<std::string> names;
  fc::Engine* engine = fc::Engine::Current();
  if (!engine) return names;
  for (fc::Scene* scene : engine->scenes().loadedScenes())
    for (fc::GameObject* root : scene->GetRootGameObjects())
      for (PopupBase* popup : root->GetComponentsInChildren<PopupBase>(false))
        names.push_back(popup->gameObject()->name());
  return names;
}

void RegisterShellAutomation(fc::AutomationDriver& driver) {
  using Json = fc::AutomationDriver::Json;
  driver.Register("records", [](const Json&) {
    fc::KeyValueStore& store = DataManager::Instance().store();
    Json answer{{"ok", true}};
    for (const char* key : {CONST::PLAYER_PREF_USER_DATA, CONST::PLAYER_PREF_SETTING_DATA,
                            CONST::PLAYER_PREF_SAVE_GAME_DATA}) {
      // A stored record is sent as one JSON string and is not parsed, so text that is not valid
      // JSON still gets through.
      auto text = store.Get(key);
      answer[key] = text ? Json(*text) : Json(nullptr);
    }
    return answer;
  });
  driver.Register("popups", [](const Json& cmd) {
    // {"show": name} opens a popup of the registry by its object name, as its opener would (a
    // screenshot of a popup whose cause is hard to bring about in a script).
    if (cmd.contains("show")) {
      if (!cmd["show"].is_string())
        return Json{{"ok", false}, {"error", "\"show\" must be a name"}};
      const std::string name = cmd["show"].get<std::string>();
      auto* main = BaseController::MainController();
      // The search does not stop at a match: if several popups share the name, the last one is
      // shown.
      PopupBase* found = nullptr;
      if (main && main->Popup)
        for (PopupBase* popup : main->Popup->AllPopups())
          if (popup->gameObject()->name() == name) found = popup;
      if (!found) return Json{{"ok", false}, {"error", "no popup named \"" + name + "\""}};
      // Shown before the answer is built, so the returned list reflects the change.
      found->Show();
    }
    return Json{{"ok", true}, {"popups", ShownPopupNames()}};
  });
}

}  // namespace game
