#include "src/shell/BootController.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "src/shell/SceneNames.h"

namespace game {

void BootController::Start() { StartRoutine(LoadLoadingScene()); }

fc::Routine BootController::LoadLoadingScene() {
  co_await fc::EndOfFrame();
  // The loading screen is the first thing a player sees and is built at once: its background
  // load takes the one frame a background load must, not the frames a level scene is given.
  auto op =
      fc::Engine::Current()->scenes().LoadSceneAsync(kLoadingScene, fc::LoadSceneMode::Single, 1);
  if (!op) co_return;
  while (!op->isDone) co_await fc::NextFrame();
}

}  // namespace game
