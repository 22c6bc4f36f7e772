// The sound the SDL backend hands the device: a fixed set of channels, each playing one sound
// (once or looping, at a gain, possibly paused), summed into the device's buffer. It knows no
// device and no thread: the backend calls it with the device locked, and the device's callback
// calls Mix with the same lock held.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace fc {

// What a channel plays: interleaved float frames at the output's rate, of one channel (heard
// alike on every output channel) or of as many channels as the output has. The samples belong
// to the caller and must outlive every channel that plays them.
struct MixerSound {
  const float* samples = nullptr;
  size_t frames = 0;
  int channels = 1;
};

class ChannelMixer {
 public:
  ChannelMixer(int channels, int outputChannels);

  int channelCount() const { return static_cast<int>(channels_.size()); }
  int outputChannels() const { return outputChannels_; }

  // Plays `sound` on `channel` from its first frame, replacing what the channel played, unpaused.
  // A sound of no frames, or of a channel count the output cannot take, leaves the channel free.
  void Play(int channel, const MixerSound& sound, bool loop, float gain);
  void Halt(int channel);
  void SetPaused(int channel, bool paused);
  bool Paused(int channel) const;
  // The channel holds a sound that has not ended or been halted (a paused one included).
  bool Sounding(int channel) const;
  // The factor the channel's samples are multiplied by; applies from the next mixed frame.
  void SetGain(int channel, float gain);
  float Gain(int channel) const;
  // Some sounding channel plays from these samples.
  bool Plays(const float* samples) const;

  // The next `frames` frames of every sounding, unpaused channel, each at its gain, summed into
  // `out` (frames × outputChannels floats, overwritten). The sum is clamped to -1..1: where many
  // loud sounds meet, the peaks are cut rather than wrapped or scaled down, so a single sound is
  // heard exactly at its level. A sound played once frees its channel at its last frame; a loop
  // goes on from its first.
  void Mix(float* out, size_t frames);

 private:
  struct Channel {
    MixerSound sound;
    size_t at = 0;  // next frame
    float gain = 0;
    bool loop = false;
    bool paused = false;
    bool sounding = false;
  };
  // Adds `frames` frames of `c`'s sound from its position into `out`.
  void Add(const Channel& c, float* out, size_t frames) const;

  std::vector<Channel> channels_;
  int outputChannels_;
};

// The clip's samples at `rate` frames a second and `channels` channels (SDL's converter), or
// empty with the reason in *error.
std::vector<float> ConvertClip(const AudioClip& clip, int rate, int channels, std::string* error);

}  // namespace fc
