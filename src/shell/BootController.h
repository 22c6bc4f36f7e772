// The boot scene's only job: after its first frame, load the scene "Loading" in place of the
// boot scene.
#pragma once

#include "engine/core/Routine.h"
#include "src/util/BaseController.h"

namespace game {

class BootController : public BaseController {
 protected:
  void Start() override;

 private:
  fc::Routine LoadLoadingScene();
};

}  // namespace game
