// A sound held in memory: interleaved PCM samples (floats in -1..1), their rate and channel
// count, and the name it was loaded under. Clips are immutable once made, so one clip may be
// shared by any number of sources and backends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class AudioClip {
 public:
  // A clip of float samples. Bad formats (no channels, a rate of zero, a sample count that is
  // not a whole number of frames) are logged and leave an empty clip, or drop the partial frame;
  // samples that are not finite become silence.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
  // A clip of signed 16-bit samples, converted to floats.
  AudioClip(std::string name, int sampleRate, int channels, const std::vector<int16_t>& samples);

  const std::string& name() const { return name_; }
  int frequency() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  size_t samples() const { return channels_ > 0 ? data_.size() / channels_ : 0; }
  // Seconds.
  double length() const;
  bool empty() const { return data_.empty(); }
  const std::vector<float>& data() const { return data_; }

  // The samples as signed 16-bit integers, clamped to the range.
  std::vector<int16_t> ToPcm16() const;
  // Loudest absolute sample.
  float Peak() const;

  // Distinct for every clip ever made in this process (backends key their converted copies by
  // it; an address may be reused once a clip is freed, an id is not).
  uint64_t id() const { return id_; }

 private:
  void Validate();

  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<float> data_;
  uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A RIFF/WAVE file of the clip as 16-bit PCM: what a developer listens to when checking a sound
// by ear.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

}  // namespace fc
