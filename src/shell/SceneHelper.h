// Loading a scene by name, replacing the loaded scenes or added to them, and optionally making
// it the active scene once the load has taken effect.
#pragma once

#include <string>

namespace game {

struct SceneHelper {
  // `s` empty loads the active scene again. With `setActive` the scene becomes the active one
  // as soon as its load has taken effect (loads happen at the end of the frame).
  // False (logged) for a scene that is not registered.
  static bool LoadScene(const std::string& s, bool additive = false, bool setActive = false);
};

}  // namespace game
