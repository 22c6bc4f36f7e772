#include "src/shell/BootController.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "src/shell/SceneNames.h"

namespace game {

void BootController::Start() { StartRoutine(LoadLoadingScene()); }

fc::Routine BootController::LoadLoadingScene() {
  co_await fc::EndOfFrame();
  auto op = fc::Engine::Current()->scenes().LoadSceneAsync(kLoadingScene);
  if (!op) co_return;
  while (!op->isDone) co_await fc::NextFrame();
}

}  // namespace game
