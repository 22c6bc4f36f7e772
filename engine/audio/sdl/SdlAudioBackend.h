// Sound on the default audio device through SDL's own audio output and the game's channel
// mixer (ChannelMixer). A clip is prepared on first use (cached by clip: played from its own
// samples when it already has the device's rate, else converted once); every sound plays on a
// channel of its own, so a source's clip and its one-shots mix freely, and a source's volume is
// the volume of the channels it plays on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/sdl/ChannelMixer.h"

namespace fc {

class SdlAudioBackend : public IAudioBackend {
 public:
  // Mixer channels: enough for the busiest fight, 15 units against 15 all
  // striking and hit at once (each strike and impact lasts about a fifth of a second), over the
  // music and a wheel's loop. Only sounding channels cost mixing time, so the spare ones are free.
  static constexpr int kMixerChannels = 64;
  // What the mixer produces: float frames of two channels at 44100 a second, the rate sound is
  // most often made at (the game's own sounds are), so such clips play from their own samples.
  // The device is asked for exactly this; when the hardware runs at another rate, format or
  // channel layout, SDL converts the mixed stream on its way out: one conversion for every sound
  // at once, no converted copy of any clip and no conversion pause at a clip's first play.
  static constexpr int kMixRate = 44100;
  static constexpr int kMixChannels = 2;

  // Opens the default device; null, with the reason in *error, when there is none.
  static std::unique_ptr<SdlAudioBackend> Open(std::string* error);
  ~SdlAudioBackend() override;

  const char* name() const override { return "sdl"; }
  SourceId CreateSource() override;
  void DestroySource(SourceId source) override;
  void Play(SourceId source, AudioClipPtr clip, bool loop) override;
  void Stop(SourceId source) override;
  void Pause(SourceId source) override;
  void Resume(SourceId source) override;
  bool IsPlaying(SourceId source) const override;
  double ClipTime(SourceId source) const override;
  void PlayOneShot(SourceId source, AudioClipPtr clip, float scale) override;
  void SetVolume(SourceId source, float volume) override;
  void Update(double seconds) override;
  void SetOutputPaused(bool paused) override;

  int channelCount() const { return static_cast<int>(channels_.size()); }
  // What the device was opened with: sample frames a second, channels per frame, and the
  // sample format's name ("f32le" on a little-endian machine).
  int deviceRate() const { return deviceRate_; }
  int deviceChannels() const { return deviceChannels_; }
  const std::string& deviceFormat() const { return deviceFormat_; }
  // The volume of the channel sounding the source's clip, on a scale of 0..128; -1 when none.
  int ClipChannelVolume(SourceId source) const;
  // Channels sounding one-shots of the source right now.
  int OneShotsPlaying(SourceId source) const;
  // Clips prepared for the mixer and not yet freed.
  size_t cachedSounds() const { return sounds_.size(); }

 private:
  SdlAudioBackend() = default;

  struct Channel {
    SourceId source = 0;
    bool isClip = false;
    float scale = 1;
    uint64_t serial = 0;  // which start this entry describes
    bool held = false;    // paused by the background, resumed on return
  };
  struct Source {
    float volume = 1;
    int clipChannel = -1;
    uint64_t clipSerial = 0;
    double clipLength = 0;
    bool loop = false;
    double clipTime = 0;  // advanced by Update while the clip sounds
  };
  // A clip as the mixer plays it. The cache holds the clip itself, so samples played straight
  // from it stay alive; it is freed once nobody else holds the clip and no channel plays it.
  struct Sound {
    AudioClipPtr clip;
    std::vector<float> converted;  // empty when the clip's own samples fit the mixer
    MixerSound sound;              // no samples when the clip could not be converted
  };
  // The clip as the mixer plays it, prepared on its first play; null when it is empty or could
  // not be converted (said once, in a warning).
  const MixerSound* SoundFor(const AudioClipPtr& clip);
  // Starts `sound` on a free channel (stealing the oldest one-shot when every channel is busy);
  // -1 when nothing could be started. The device is locked.
  int Start(const MixerSound& sound, bool loop, SourceId source, bool isClip, float scale);
  // The channel sounding the source's clip, or -1. The device is locked.
  int ClipChannel(const Source& s) const;
  static float Gain(float volume);

  uint32_t device_ = 0;  // SDL's id of the open device
  std::unique_ptr<ChannelMixer> mixer_;
  std::vector<Channel> channels_;
  bool outputPaused_ = false;
  int deviceRate_ = 0;
  int deviceChannels_ = 0;
  std::string deviceFormat_;
  std::unordered_map<SourceId, Source> sources_;
  std::unordered_map<uint64_t, Sound> sounds_;
  SourceId nextSource_ = 1;
  uint64_t nextSerial_ = 1;
};

}  // namespace fc
