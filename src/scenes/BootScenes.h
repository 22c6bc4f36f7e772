// The shell's scenes: the boot scene (the first scene of a run), "Loading" (the persistent main
// controller with its child controllers and popups, and the loading screen) and "Game" (the
// scene-loader and whatever GameSceneParts adds: the level flow and the HUD).
#pragma once

#include <string>

namespace fc {
class Scene;
class SceneManager;
}  // namespace fc

namespace game {

void RegisterShellScenes(fc::SceneManager& scenes);
// The scene a run starts in: the boot scene.
std::string ShellStartScene();

void BuildBootScene(fc::Scene& scene);
void BuildLoadingScene(fc::Scene& scene);
void BuildGameScene(fc::Scene& scene);

}  // namespace game
