#include "src/shell/SceneHelper.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

bool SceneHelper::LoadScene(const std::string& s, bool additive, bool setActive) {
  fc::Engine* engine = fc::Engine::Current();
  if (!engine) return false;
  fc::SceneManager& scenes = engine->scenes();
  std::string name = s;
  if (name.empty()) {
    if (!scenes.activeScene()) {
      fc::Log::Error("SceneHelper.LoadScene: no scene named and no active scene");
      return false;
    }
    name = scenes.activeScene()->name();
  }
  if (!scenes.LoadScene(name, additive ? fc::LoadSceneMode::Additive : fc::LoadSceneMode::Single))
    return false;
  if (setActive) {
    // Made active by a one-shot listener of the load itself: a call delayed by a frame could
    // run before a load requested inside that frame has been carried out.
    auto id = std::make_shared<int>(0);
    *id = scenes.AddSceneLoaded([id, name](fc::Scene& scene, fc::LoadSceneMode) {
      if (scene.name() != name) return;
      fc::Engine* e = fc::Engine::Current();
      if (!e) return;
      e->scenes().SetActiveScene(&scene);
      e->scenes().RemoveSceneLoaded(*id);
    });
  }
  return true;
}

}  // namespace game
