// The interface the engine plays sound through. A backend holds sources; each source plays one
// clip of its own (started, stopped, paused, optionally looping) and any number of overlapping
// one-shots, all at the source's volume.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace fc {

class IAudioBackend {
 public:
  using SourceId = uint64_t;

  virtual ~IAudioBackend() = default;
  virtual const char* name() const = 0;

  virtual SourceId CreateSource() = 0;
  // Silences everything the source plays and forgets it.
  virtual void DestroySource(SourceId source) = 0;

  // The source's clip from its beginning, replacing the one it played.
  virtual void Play(SourceId source, AudioClipPtr clip, bool loop) = 0;
  // Stops the source's clip; one-shots already started play to their end.
  virtual void Stop(SourceId source) = 0;
  virtual void Pause(SourceId source) = 0;
  virtual void Resume(SourceId source) = 0;
  // The source's clip is sounding (started, not paused, not yet at its end).
  virtual bool IsPlaying(SourceId source) const = 0;
  // Seconds into the source's clip.
  virtual double ClipTime(SourceId source) const = 0;

  // Plays `clip` once over whatever the source plays, at the source's volume times `scale`.
  virtual void PlayOneShot(SourceId source, AudioClipPtr clip, float scale) = 0;
  // The source's volume in 0..1; applies at once to the clip and the one-shots in flight.
  virtual void SetVolume(SourceId source, float volume) = 0;

  // Once a frame, with the real seconds since the last frame.
  virtual void Update(double seconds) = 0;

  // The application went to the background (true) or came back (false). In the background
  // nothing is heard: the sources' clips hold where they are and go on from there on return;
  // one-shots started meanwhile are dropped (a fight that went on unseen does not burst out on
  // return).
  virtual void SetOutputPaused(bool paused) = 0;
};

// The backend a run should use: the null backend for headless runs; the game's mixer on SDL's
// default device otherwise, or the null backend (and one log line) when there is no audio device.
std::unique_ptr<IAudioBackend> MakeAudioBackend(bool headless);

}  // namespace fc
