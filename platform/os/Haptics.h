// Makes the device vibrate for a moment. On the desktop that is a game controller's rumble or
// a haptic device, when one is plugged in; without one a pulse is only logged.
#pragma once

#include <string>

namespace fc::platform {

class Haptics {
 public:
  virtual ~Haptics() = default;
  // One pulse of `milliseconds`; true when a device took it.
  virtual bool Vibrate(int milliseconds) = 0;
};

// Vibrates nothing: logs each pulse and counts them. For headless runs and tests.
class LoggedHaptics : public Haptics {
 public:
  bool Vibrate(int milliseconds) override;
  int pulses() const { return pulses_; }

 private:
  int pulses_ = 0;
};

// The first game controller that can rumble, else the first haptic device (opened on the first
// pulse); with neither, a logged pulse as LoggedHaptics does.
class SdlHaptics : public Haptics {
 public:
  ~SdlHaptics() override;
  bool Vibrate(int milliseconds) override;

 private:
  bool Open();
  bool tried_ = false;
  bool subsystems_ = false;
  void* controller_ = nullptr;  // SDL_GameController*
  void* haptic_ = nullptr;      // SDL_Haptic*
  LoggedHaptics fallback_;
};

}  // namespace fc::platform
