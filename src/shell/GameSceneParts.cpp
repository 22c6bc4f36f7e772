#include "src/shell/GameSceneParts.h"

namespace game {

namespace {
std::vector<GameSceneParts::Part>& Parts() {
  static std::vector<GameSceneParts::Part> parts;
  return parts;
}
}  // namespace

void GameSceneParts::Add(Part part) {
  if (part) Parts().push_back(std::move(part));
}

const std::vector<GameSceneParts::Part>& GameSceneParts::All() { return Parts(); }

void GameSceneParts::ClearForTests() { Parts().clear(); }

}  // namespace game
