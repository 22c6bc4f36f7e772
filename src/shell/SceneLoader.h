// Loads the scenes listed in `additiveScenes` next to its own scene, in list order, before its
// first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace game {

class SceneLoader : public BaseController {
 public:
  std::vector<std::string> additiveScenes;  // empty names are skipped

 protected:
  void Start() override;
  // The game's set-up hook, run before the loads; empty here.
  virtual void SetupGame() {}

 private:
  fc::Routine LoadAdditiveScenes();
};

}  // namespace game
