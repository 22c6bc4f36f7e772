// Display and power settings the game asks of the device: vertical sync, the target frame rate
// and whether the screen may dim and sleep. The window backend reads them when it presents
// frames; headless runs have fixed frames and no screen, so there they are only recorded.
#pragma once

namespace fc::platform {

struct DisplaySettings {
  static inline int vSyncCount = 1;        // 0: present without waiting for the vertical sync
  static inline int targetFrameRate = -1;  // -1: the platform's default
  static inline bool neverSleep = false;   // keep the screen awake while the game runs

  static void ResetForTests() {
    vSyncCount = 1;
    targetFrameRate = -1;
    neverSleep = false;
  }
};

}  // namespace fc::platform
