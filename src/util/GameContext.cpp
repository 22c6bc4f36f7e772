#include "src/util/GameContext.h"

#include "src/battle/BattleServices.h"

namespace game {

GameContext& DetachedContext() {
  // Only code run with no engine at all reaches this one; every engine has its own.
  static GameContext detached;
  return detached;
}

GameContext::GameContext() : _defaultBattle(std::make_unique<BattleServices>()) {
  _battle = _defaultBattle.get();
}

GameContext::GameContext(fc::Engine& engine) : GameContext() { _engine = &engine; }

GameContext::~GameContext() {
  // Parts go in reverse order of creation: later ones may use earlier ones.
  for (auto it = _partOrder.rbegin(); it != _partOrder.rend(); ++it) _parts.erase(*it);
}

GameContext& GameContext::Current() {
  fc::Engine* engine = fc::Engine::Current();
  return engine ? Of(*engine) : DetachedContext();
}

BattleServices& GameContext::Battle() const { return *_battle; }

void GameContext::OwnBattleServices(std::unique_ptr<BattleServices> services) {
  _ownedBattle = std::move(services);
  _battle = _ownedBattle ? _ownedBattle.get() : _defaultBattle.get();
}

void GameContext::UseBattleServices(BattleServices* services) {
  _ownedBattle.reset();
  _battle = services ? services : _defaultBattle.get();
}

}  // namespace game
