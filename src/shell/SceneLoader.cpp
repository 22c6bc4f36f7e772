/*
 * Runs SetupGame, then requests each named scene additively without making it active, all before
 * the routine first waits.
 */
#include "src/shell/SceneLoader.h"

#include "src/shell/SceneHelper.h"

namespace game {

void SceneLoader::Start() { StartRoutine(LoadAdditiveScenes()); }

fc::Routine SceneLoader::LoadAdditiveScenes() {
  SetupGame();
  for (const std::string& name : additiveScenes)
    if (!name.empty()) SceneHelper::LoadScene(name, true, false);
  co_await fc::NextFrame();
}

}  // namespace game
