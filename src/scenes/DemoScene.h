// A small scene built like a game scene: objects with routines and tweens, a canvas with a panel
// and a button that automation taps. What `make run` shows until the game's scenes exist.
#pragma once

namespace fc {
class Scene;
}

namespace game {

inline constexpr const char* kDemoScene = "Demo";
void BuildDemoScene(fc::Scene& scene);

}  // namespace game
