/*
 * Turns raw samples into a checked clip of interleaved floats and converts it back to 16-bit PCM
 * or a WAV image. Both constructors end in Validate, so the other methods can count on a positive
 * rate, 1 to 8 channels, whole frames and finite samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace fc {

namespace {
// Atomic, so clips made on different threads still get distinct ids. Counting starts at 1.
std::atomic<uint64_t> g_nextClip{1};

// Little-endian fields into a buffer sized up front.
struct Writer {
  // Writes go by index and never grow the vector, so it must already have room for everything
  // written.
  std::vector<uint8_t>& out;
  size_t at = 0;
  void U16(uint32_t v) {
    out[at++] = static_cast<uint8_t>(v & 0xff);
    out[at++] = static_cast<uint8_t>((v >> 8) & 0xff);
  }
  void U32(uint32_t v) {
    // Low half first keeps the whole field little-endian: 36 is written as the bytes 36, 0, 0, 0.
    U16(v & 0xffff);
    U16(v >> 16);
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(tag[i]);
  }
};
}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      data_(std::move(samples)),
      id_(g_nextClip++) {
  Validate();
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels,
                     const std::vector<int16_t>& samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), id_(g_nextClip++) {
  data_.reserve(samples.size());
  // Dividing by 32768 maps -32768 to exactly -1, while 32767 lands just below 1.
  for (int16_t s : samples) data_.push_back(static_cast<float>(s) / 32768.f);
  Validate();
}

void AudioClip::Validate() {
  // Must come first: the remainder below would divide by zero with no channels. The rate and
  // channel count are forced into range even for the emptied clip, because length() divides by the
  // rate.
  if (sampleRate_ <= 0 || channels_ <= 0 || channels_ > 8) {
    Log::Errorf("AudioClip {}: unusable format ({} Hz, {} channels): the clip is empty", name_,
                sampleRate_, channels_);
    sampleRate_ = std::max(sampleRate_, 1);
    channels_ = std::clamp(channels_, 1, 8);
    data_.clear();
    return;
  }
  // For example, 7 samples in 2 channels leave a remainder of 1, so 6 samples, or 3 frames, are
  // kept.
  if (size_t extra = data_.size() % channels_) {
    Log::Warningf(
        "AudioClip {}: {} samples are not whole frames of {} channels: the last {} dropped", name_,
        data_.size(), channels_, extra);
    data_.resize(data_.size() - extra);
  }
  for (float& s : data_)
    if (!std::isfinite(s)) s = 0.f;
}

double AudioClip::length() const {
  return static_cast<double>(samples()) / static_cast<double>(sampleRate_);
}

std::vector<int16_t> AudioClip::ToPcm16() const {
  std::vector<int16_t> out;
  out.reserve(data_.size());
  for (float s : data_) {
    float c = std::clamp(s, -1.f, 1.f);
    // The factor 32767 keeps a full-scale 1 within int16_t; 0.5 gives 16383.5 and rounds to 16384.
    // Since reading divides by 32768, a 16-bit sample may come back one step smaller: -32768
    // returns as -32767.
    out.push_back(static_cast<int16_t>(std::lround(c * 32767.f)));
  }
  return out;
}

float AudioClip::Peak() const {
  float peak = 0.f;
  for (float s : data_) peak = std::max(peak, std::fabs(s));
  return peak;
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  std::vector<int16_t> pcm = clip.ToPcm16();
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  const uint32_t channels = static_cast<uint32_t>(clip.channels());
  const uint32_t rate = static_cast<uint32_t>(clip.frequency());
  // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format block with its tag and
  // size, and 8 for the data tag and size. The RIFF size below leaves out its own first 8 bytes,
  // hence 36.
  std::vector<uint8_t> out(44 + dataBytes);
  Writer w{out};
  w.Tag("RIFF");
  w.U32(36 + dataBytes);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);  // size of the format block
  w.U16(1);   // integer PCM
  w.U16(channels);
  w.U32(rate);
  // At 44100 Hz in stereo this is 44100 * 2 * 2 = 176400.
  w.U32(rate * channels * 2);  // bytes a second
  w.U16(channels * 2);         // bytes a frame
  w.U16(16);                   // bits a sample
  w.Tag("data");
  w.U32(dataBytes);
  for (int16_t s : pcm) w.U16(static_cast<uint16_t>(s));
  return out;
}

}  // namespace fc
