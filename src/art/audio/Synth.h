// A small sound synthesizer: oscillators, ADSR envelopes, pitch sweeps, one-pole filters and a
// mono mixing buffer. Everything is deterministic: noise comes from a seeded generator, so the
// same sound is made sample for sample on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midi);

// A xorshift generator: white noise in -1..1.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }

 private:
  uint32_t state_;
};

// Attack to 1, decay to the sustain level while held, then release to 0 (seconds).
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
  // The level `t` seconds after the start of a note held for `held` seconds.
  float At(float t, float held) const;
};

// One note: a waveform with an optional sweep of pitch, shaped by an envelope and filters.
struct Tone {
  Wave wave = Wave::Sine;
  float hz = 440.f;
  float endHz = 0.f;  // the pitch at the end of the note (exponential glide); 0: no sweep
  float held = 0.1f;  // seconds before the release starts
  Envelope env;
  float volume = 0.5f;
  float duty = 0.5f;       // square waves: the fraction of each cycle spent high
  float vibratoHz = 0.f;   // vibrato rate; 0: none
  float vibratoDepth = 0;  // semitones
  float lowpassHz = 0.f;   // one-pole filters; 0: off
  float highpassHz = 0.f;
  uint32_t seed = 1;  // noise

  float Length() const { return held + env.release; }
};

// A mono mix of tones. A looping buffer wraps what rings past its end around to its start, so
// the loop has no seam.
class Buffer {
 public:
  explicit Buffer(double seconds, bool wrap = false);

  void Add(const Tone& tone, double at);
  // Filters over everything mixed so far.
  void LowPass(float hz);
  void HighPass(float hz);
  void Gain(float factor);
  // Scales so the loudest sample is `peak` (a silent buffer stays silent).
  void Normalize(float peak);
  // A short linear fade at both ends, so a one-shot starts and stops without a click.
  void Declick(float seconds = 0.002f);

  size_t size() const { return data_.size(); }
  double seconds() const { return static_cast<double>(data_.size()) / kSampleRate; }
  std::vector<float>& data() { return data_; }
  std::vector<float> Take() { return std::move(data_); }

 private:
  std::vector<float> data_;
  bool wrap_;
};

// A percussive envelope: no sustain, the note dies away over `decay`.
inline Envelope Pluck(float decay, float release = 0.03f) { return {0.002f, decay, 0.f, release}; }

// Effects peak a little under full scale, so callers' volumes (0.5 for attacks, 1 for rewards)
// mean the same loudness for every effect.
inline constexpr float kEffectPeak = 0.85f;

// The samples of a finished one-shot: normalized to `peak`, with clean ends.
inline std::vector<float> FinishEffect(Buffer& b, float peak = kEffectPeak) {
  b.Normalize(peak);
  b.Declick();
  return b.Take();
}

}  // namespace game::synth
