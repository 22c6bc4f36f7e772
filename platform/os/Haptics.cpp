/*
 * Sends vibration pulses to a device through SDL, or only logs them. The first pulse opens a
 * device, and later ones reuse what was found; at most one of the controller and the haptic device
 * is held.
 */
#include "platform/os/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace fc::platform {

bool LoggedHaptics::Vibrate(int milliseconds) {
  ++pulses_;
  Log::Info("Vibrate " + std::to_string(milliseconds) + " ms (no haptic device)");
  return false;
}

SdlHaptics::~SdlHaptics() {
  // Devices are closed before their subsystems are shut down.
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  if (subsystems_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

bool SdlHaptics::Open() {
  // The search runs once, whatever its result, so a device plugged in after the first pulse is not
  // picked up.
  if (tried_) return controller_ || haptic_;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info(std::string("Haptics unavailable: ") + SDL_GetError());
    return false;
  }
  subsystems_ = true;
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    // A controller without rumble is closed again and the search goes on.
    if (c && SDL_GameControllerHasRumble(c))
      controller_ = c;
    else if (c)
      SDL_GameControllerClose(c);
  }
  if (!controller_ && SDL_NumHaptics() > 0) {
    SDL_Haptic* h = SDL_HapticOpen(0);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      haptic_ = h;
    else if (h)
      SDL_HapticClose(h);
  }
  return controller_ || haptic_;
}

bool SdlHaptics::Vibrate(int milliseconds) {
  // 0 becomes 1 ms and 5000 becomes 2000 ms; the logged fallback gets the limited value too.
  milliseconds = std::clamp(milliseconds, 1, 2000);
  if (!Open()) return fallback_.Vibrate(milliseconds);
  const auto ms = static_cast<Uint32>(milliseconds);
  // 0xC000 of 0xFFFF is about 0.75, the same strength as the haptic device gets below.
  if (controller_)
    return SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), 0xC000, 0xC000,
                                    ms) == 0;
  return SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), 0.75f, ms) == 0;
}

}  // namespace fc::platform
