// The frame-rate readout of test builds: shown only when the debug and frame-rate switches are
// both on. The frame time is smoothed (each frame closes a tenth of the gap), so the number
// settles instead of flickering.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "src/util/BaseController.h"

namespace fc {
class Text;
}

namespace game {

class FPSDisplay : public BaseController {
 public:
  fc::Ref<fc::Text> fpsMeter;
  bool IsShowFPS = false;

  // One frame of `frameSeconds`: the smoothed frame time moves a tenth of the way to it, and
  // the label shows its rate.
  void Tick(float frameSeconds);
  // "{0:0.} fps": the rate rounded to a whole number.
  static std::string Format(float smoothedFrameSeconds);
  float smoothedFrameTime() const { return _deltaTime; }

 protected:
  void Start() override;
  void Update() override;

 private:
  float _deltaTime = 0.f;
};

}  // namespace game
