// Frame time: scaled and unscaled deltas, game and real time, the time scale and the frame count.
#pragma once

#include <cstdint>

namespace fc {

struct TimeState {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double time = 0;          // game time: sum of scaled deltas
  double unscaledTime = 0;  // sum of unscaled deltas
  double realtimeSinceStartup = 0;
  double timeScale = 1;
  int64_t frameCount = 0;
};

namespace detail {
// The frame time of the engine the game runs in (a zero state outside any engine); the engine
// points it at its own whenever it becomes the current one, so reading it costs one load.
inline const TimeState kNoTime{};
inline const TimeState* g_time = &kNoTime;
}  // namespace detail

// Static view of the current engine's frame time, as game code reads it.
struct Time {
  static float deltaTime() { return static_cast<float>(detail::g_time->deltaTime); }
  static float unscaledDeltaTime() { return static_cast<float>(detail::g_time->unscaledDeltaTime); }
  static float time();
  static float unscaledTime();
  static double timeAsDouble() { return detail::g_time->time; }
  static double unscaledTimeAsDouble() { return detail::g_time->unscaledTime; }
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are treated as 0
  static int64_t frameCount();
};

}  // namespace fc
