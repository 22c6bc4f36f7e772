#include "src/audio/FPSDisplay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "src/services/ISCONST.h"

namespace game {

void FPSDisplay::Start() {
  // Read once the settings are copied (the first start-up step), which is after creation.
  IsShowFPS = ISCONST::Get().Debugging.EnableDebug && ISCONST::Get().Debugging.EnableFPS;
  if (fpsMeter) fpsMeter->gameObject()->SetActive(IsShowFPS);
}

void FPSDisplay::Update() {
  if (!IsShowFPS) return;
  // The real frame time: a stopped or sped-up game still shows how fast it draws.
  Tick(fc::Time::unscaledDeltaTime());
}

void FPSDisplay::Tick(float frameSeconds) {
  _deltaTime += (frameSeconds - _deltaTime) * 0.1f;
  if (fpsMeter) fpsMeter->text = Format(_deltaTime);
}

std::string FPSDisplay::Format(float smoothedFrameSeconds) {
  // Before the first frame the smoothed time is 0: no rate to show yet.
  if (!(smoothedFrameSeconds > 0.f)) return "0 fps";
  const double fps = std::round(1.0 / static_cast<double>(smoothedFrameSeconds));
  return std::to_string(static_cast<int64_t>(std::min(fps, 1e9))) + " fps";
}

}  // namespace game
