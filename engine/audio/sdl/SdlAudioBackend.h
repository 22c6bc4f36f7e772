// Sound on the default audio device through SDL_mixer. Clips become mixer chunks on first use
// (cached by clip); every sound plays on a mixer channel, so a source's clip and its one-shots
// mix freely, and a source's volume is the volume of the channels it plays on.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace fc {

class SdlAudioBackend : public IAudioBackend {
 public:
  // Mixer channels asked for at opening: enough for the busiest fight, 15 units against 15 all
  // striking and hit at once (each strike and impact lasts about a fifth of a second), over the
  // music and a wheel's loop. Only sounding channels cost mixing time, so the spare ones are free.
  static constexpr int kMixerChannels = 64;

  // Opens the default device; null, with the reason in *error, when there is none (or another
  // backend of this kind is open: the mixer is one per process).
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
  // sample format's name ("s16le", "f32le", …).
  int deviceRate() const { return deviceRate_; }
  int deviceChannels() const { return deviceChannels_; }
  const std::string& deviceFormat() const { return deviceFormat_; }
  // The mixer volume (0..128) of the channel sounding the source's clip; -1 when none.
  int ClipChannelVolume(SourceId source) const;
  // Channels sounding one-shots of the source right now.
  int OneShotsPlaying(SourceId source) const;
  size_t cachedChunks() const { return chunks_.size(); }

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
  struct Chunk {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };

  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  // Starts `chunk` on a free channel (stealing the oldest one-shot when every channel is busy);
  // -1 when nothing could be started.
  int Start(Mix_Chunk* chunk, bool loop, SourceId source, bool isClip, float scale);
  // The channel sounding the source's clip, or -1.
  int ClipChannel(const Source& s) const;
  bool Sounding(int channel) const;
  static int MixerVolume(float volume);

  std::vector<Channel> channels_;
  bool outputPaused_ = false;
  int deviceRate_ = 0;
  int deviceChannels_ = 0;
  std::string deviceFormat_;
  std::unordered_map<SourceId, Source> sources_;
  std::unordered_map<uint64_t, Chunk> chunks_;
  SourceId nextSource_ = 1;
  uint64_t nextSerial_ = 1;
};

}  // namespace fc
