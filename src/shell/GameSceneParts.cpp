#include "src/shell/GameSceneParts.h"

#include "src/util/GameContext.h"

namespace game {

namespace {
std::vector<GameSceneParts::Part>& Parts() {
  // One list per run: a part of the run's context.
  struct List {
    std::vector<GameSceneParts::Part> parts;
  };
  return Context().Part<List>().parts;
}
}  // namespace

void GameSceneParts::Add(Part part) {
  if (part) Parts().push_back(std::move(part));
}

const std::vector<GameSceneParts::Part>& GameSceneParts::All() { return Parts(); }

}  // namespace game
