/*
 * Reads the current engine's frame time through the shared g_time pointer, narrowing to float
 * where game code wants it.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace fc {

namespace {
const TimeState& T() { return *detail::g_time; }
}  // namespace

float Time::time() { return static_cast<float>(T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
double Time::realtimeSinceStartupAsDouble() { return T().realtimeSinceStartup; }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
int64_t Time::frameCount() { return T().frameCount; }

void Time::SetTimeScale(float scale) {
  // The scale is written through the engine, since g_time is const; without a current engine
  // nothing changes.
  if (Engine* e = Engine::Current()) e->time().timeScale = scale < 0 ? 0.0 : scale;
}

}  // namespace fc
