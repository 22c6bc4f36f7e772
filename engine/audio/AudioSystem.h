// The engine's audio service: owns the backend every AudioSource plays through (the null
// backend until a run installs another) and steps it once a frame with real time.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace fc {

class AudioSource;

class AudioSystem : public EngineService {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  IAudioBackend& backend() { return *backend_; }
  // Replaces the backend (null: the null backend). Live sources move over, stopped, with their
  // volume.
  void SetBackend(std::unique_ptr<IAudioBackend> backend);

  // In the background nothing is heard (the backend holds its clips until the return).
  void OnApplicationPause(bool paused) override;

  // Used by AudioSource.
  void Add(AudioSource* source);
  void Remove(AudioSource* source);

 private:
  Engine& engine_;
  int system_ = 0;
  std::unique_ptr<IAudioBackend> backend_;
  std::vector<AudioSource*> sources_;
};

}  // namespace fc
