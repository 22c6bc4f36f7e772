// Music and sound effects through one audio source, following the settings switches. Callers
// check Instance() for presence: runs without it (a fight driven alone, tests) are silent.
#pragma once

#include <string>

#include "src/util/BaseController.h"

namespace game {

class AudioController : public BaseController {
 public:
  static AudioController* Instance() { return _instance; }

  // A one-shot effect by resource path ("Audios/Merge") at a volume.
  virtual void PlayOneShot(const std::string& path, float volume);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline AudioController* _instance = nullptr;
};

}  // namespace game
