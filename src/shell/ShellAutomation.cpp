#include "src/shell/ShellAutomation.h"

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/data/CONST.h"
#include "src/player/DataManager.h"
#include "src/shell/PopupBase.h"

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
      auto text = store.Get(key);
      answer[key] = text ? Json(*text) : Json(nullptr);
    }
    return answer;
  });
  driver.Register("popups", [](const Json&) {
    return Json{{"ok", true}, {"popups", ShownPopupNames()}};
  });
}

}  // namespace game
