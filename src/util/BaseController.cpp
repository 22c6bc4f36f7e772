/*
 * Looks up the main controller by walking the controllers under every loaded scene's roots until
 * one answers AsMainController, then remembers that one so later calls skip the search. Without an
 * engine or a match the result is null and nothing is remembered, so the next call searches again.
 */
#include "src/util/BaseController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

namespace {
// The controller that answered as the main controller; reads empty once it is destroyed.
fc::Ref<BaseController>& CachedMain() {
  static fc::Ref<BaseController> cached;
  return cached;
}
}  // namespace

game::MainController* BaseController::MainController() {
  if (BaseController* cached = CachedMain().Get()) return cached->AsMainController();
  fc::Engine* engine = fc::Engine::Current();
  if (!engine) return nullptr;
  for (fc::Scene* scene : engine->scenes().loadedScenes()) {
    for (fc::GameObject* root : scene->GetRootGameObjects()) {
      for (BaseController* controller : root->GetComponentsInChildren<BaseController>()) {
        // An object queued for destruction still turns up in the search; remembering it would give
        // callers a controller about to vanish.
        if (controller->gameObject()->destroyQueued()) continue;
        if (game::MainController* main = controller->AsMainController()) {
          CachedMain() = fc::Ref<BaseController>(controller);
          return main;
        }
      }
    }
  }
  return nullptr;
}

void BaseController::ResetForTests() { CachedMain().Reset(); }

}  // namespace game
