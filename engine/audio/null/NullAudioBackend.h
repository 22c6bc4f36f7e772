// The silent backend of headless runs and tests: keeps time like a real device would and
// records what would be heard, so tests can ask what played, how loud and how often.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace fc {

class NullAudioBackend : public IAudioBackend {
 public:
  // One start of a sound, as it would have been heard.
  struct Played {
    SourceId source = 0;
    std::string clip;
    float volume = 0;  // effective: source volume times the one-shot's scale
    bool oneShot = false;
    bool loop = false;
  };
  // A one-shot still sounding.
  struct Voice {
    SourceId source = 0;
    std::string clip;
    float scale = 1;
    float volume = 0;
    double remaining = 0;
  };

  const char* name() const override { return "null"; }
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
  void SetOutputPaused(bool paused) override { outputPaused_ = paused; }
  bool outputPaused() const { return outputPaused_; }

  const std::vector<Played>& played() const { return played_; }
  // Starts of clips by that name (one-shots and clip plays).
  int PlayCount(const std::string& clip) const;
  const std::vector<Voice>& voices() const { return voices_; }
  size_t sourceCount() const { return sources_.size(); }
  // The source's volume, or -1 for an unknown source.
  float Volume(SourceId source) const;
  // The name of the source's clip, empty when none.
  std::string ClipName(SourceId source) const;
  bool Loops(SourceId source) const;
  void ClearHistory() { played_.clear(); }

 private:
  struct Source {
    float volume = 1;
    AudioClipPtr clip;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    double time = 0;
  };
  const Source* Find(SourceId source) const;

  SourceId next_ = 1;
  bool outputPaused_ = false;
  std::map<SourceId, Source> sources_;
  std::vector<Voice> voices_;
  std::vector<Played> played_;
};

}  // namespace fc
