// A sound source on a scene object: one clip of its own (play, stop, pause, optionally looping)
// and overlapping one-shots, at one volume that can be muted.
//
// Stop and Pause act on the source's clip only: a one-shot already started plays to its end.
// Disabling the source stops its clip.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace fc {

class AudioSystem;

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // Read by Play.
  AudioClipPtr clip;
  bool loop = false;

  float volume() const { return volume_; }
  // Clamped to 0..1; applies at once to the clip and the one-shots in flight.
  void SetVolume(float value);
  bool mute() const { return mute_; }
  void SetMute(bool value);

  // The clip from its beginning (also when it is already playing).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip.
  double time() const;

  // Plays `clip` once at volume() × `volumeScale`, over whatever already plays.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.f);

  // The backend's id of this source (0 while it has none): for tests that read a backend.
  IAudioBackend::SourceId backendSource() const { return id_; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  // The backend, binding to the current engine's audio service on first use; null when there
  // is no engine.
  IAudioBackend* Backend() const;
  bool CanPlay(const char* what) const;
  void PushVolume() const;
  void Unbind();
  void ReleaseBackendSource();
  void AcquireBackendSource();

  float volume_ = 1.f;
  bool mute_ = false;
  mutable AudioSystem* system_ = nullptr;
  mutable IAudioBackend::SourceId id_ = 0;
};

}  // namespace fc
