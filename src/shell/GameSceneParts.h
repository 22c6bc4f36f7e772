// What the scene "Game" holds beyond the shell's own part: the level flow, the HUD and what else
// lives with them add their builders here, and the scene's builder runs them in the order added.
#pragma once

#include <functional>
#include <vector>

namespace fc {
class Scene;
}

namespace game {

class GameSceneParts {
 public:
  using Part = std::function<void(fc::Scene&)>;

  static void Add(Part part);
  static const std::vector<Part>& All();
};

}  // namespace game
