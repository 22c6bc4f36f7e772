// The persistent main controller: the hub through which the persistent controllers reach each
// other. Its fields are filled in as their controllers arrive; a level scene runs without it
// (every caller checks for its presence), which is how a fight is driven alone.
#pragma once

#include <cstdint>

#include "src/util/BaseController.h"

namespace game {

class GameController;
class PopupController;
class UIGameController;
class LevelSceneManager;

class MainController : public BaseController {
 public:
  // Set while a level scene's battle controller lives.
  GameController* Game = nullptr;
  PopupController* Popup = nullptr;
  UIGameController* UIGame = nullptr;
  LevelSceneManager* LevelSceneManager = nullptr;

 protected:
  game::MainController* AsMainController() override { return this; }
};

}  // namespace game
