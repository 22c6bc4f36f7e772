#include "src/art/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::synth {

namespace {
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
// The envelope is evaluated every kBlock samples and followed in straight lines between: far
// finer than any attack the sounds use, and it keeps the music's generation fast.
constexpr long long kBlock = 16;

// The coefficient of a one-pole low-pass at `hz`.
float PoleCoefficient(float hz) {
  float x = std::exp(-kTwoPi * hz / static_cast<float>(kSampleRate));
  return 1.f - x;
}

// sin(2π·phase) for a phase in [0, 1): a refined parabola, within 0.1 % of the sine and several
// times cheaper, which matters for a half-minute of music.
float Sine01(float phase) {
  float t = 2.f * (phase < 0.5f ? phase : phase - 1.f);  // -1..1 for -π..π
  float y = 4.f * t * (1.f - std::fabs(t));
  return y * (0.775f + 0.225f * std::fabs(y));
}

float Oscillate(Wave wave, float phase, float duty, NoiseSource& noise) {
  switch (wave) {
    case Wave::Sine: return Sine01(phase);
    case Wave::Square: return phase < duty ? 1.f : -1.f;
    case Wave::Saw: return 2.f * phase - 1.f;
    case Wave::Triangle: return phase < 0.5f ? 4.f * phase - 1.f : 3.f - 4.f * phase;
    case Wave::Noise: return noise.Next();
  }
  return 0.f;
}
}  // namespace

float NoteHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

float Envelope::At(float t, float held) const {
  auto attackDecay = [this](float u) {
    if (u < attack) return attack > 0 ? u / attack : 1.f;
    u -= attack;
    if (u < decay) return 1.f - (1.f - sustain) * (u / decay);
    return sustain;
  };
  if (t < 0) return 0.f;
  if (t < held) return attackDecay(t);
  float fromHeld = attackDecay(held);
  if (release <= 0) return 0.f;
  float r = (t - held) / release;
  return r >= 1.f ? 0.f : fromHeld * (1.f - r) * (1.f - r);  // a quadratic tail rings softer
}

Buffer::Buffer(double seconds, bool wrap)
    : data_(static_cast<size_t>(std::max(0.0, seconds) * kSampleRate + 0.5), 0.f), wrap_(wrap) {}

void Buffer::Add(const Tone& tone, double at) {
  if (data_.empty() || !(tone.hz > 0) || !(tone.Length() > 0)) return;
  const long long start = std::llround(at * kSampleRate);
  const long long count = std::llround(static_cast<double>(tone.Length()) * kSampleRate);
  const long long size = static_cast<long long>(data_.size());
  NoiseSource noise(tone.seed);
  const float dt = 1.f / static_cast<float>(kSampleRate);
  // The glide is exponential: the same musical interval every second.
  const float glide = tone.endHz > 0 && count > 0
                          ? std::pow(tone.endHz / tone.hz, 1.f / static_cast<float>(count))
                          : 1.f;
  const float lp = tone.lowpassHz > 0 ? PoleCoefficient(tone.lowpassHz) : 1.f;
  const float hp = tone.highpassHz > 0 ? PoleCoefficient(tone.highpassHz) : 0.f;
  // 2^(d/12) is close enough to 1 + d·ln2/12 for the fraction of a semitone a vibrato uses.
  const float vibrato = tone.vibratoHz > 0 ? 0.0578f * tone.vibratoDepth : 0.f;
  const float vibratoStep = tone.vibratoHz * dt;
  float hz = tone.hz;
  float phase = 0.f, vibratoPhase = 0.f;
  float low = 0.f, slow = 0.f;
  long long pos = start;
  for (long long block = 0; block < count; block += kBlock) {
    const long long n = std::min(kBlock, count - block);
    float level = tone.env.At(static_cast<float>(block) * dt, tone.held);
    const float end = tone.env.At(static_cast<float>(block + n) * dt, tone.held);
    const float step = (end - level) / static_cast<float>(n);
    for (long long i = 0; i < n; ++i, ++pos) {
      if (pos >= size) {
        if (!wrap_) return;
        pos -= size;
      }
      float x = Oscillate(tone.wave, phase, tone.duty, noise);
      low += lp * (x - low);
      float y = low;
      if (hp > 0) {
        slow += hp * (y - slow);
        y -= slow;
      }
      if (pos >= 0) data_[static_cast<size_t>(pos)] += y * tone.volume * level;
      float f = hz;
      if (vibrato != 0) {
        f *= 1.f + vibrato * Sine01(vibratoPhase);
        vibratoPhase += vibratoStep;
        if (vibratoPhase >= 1.f) vibratoPhase -= 1.f;
      }
      phase += f * dt;
      while (phase >= 1.f) phase -= 1.f;
      hz *= glide;
      level += step;
    }
  }
}

void Buffer::LowPass(float hz) {
  float a = PoleCoefficient(hz), y = 0.f;
  for (float& s : data_) s = y += a * (s - y);
}

void Buffer::HighPass(float hz) {
  float a = PoleCoefficient(hz), low = 0.f;
  for (float& s : data_) {
    low += a * (s - low);
    s -= low;
  }
}

void Buffer::Gain(float factor) {
  for (float& s : data_) s *= factor;
}

void Buffer::Normalize(float peak) {
  float loudest = 0.f;
  for (float s : data_) loudest = std::max(loudest, std::fabs(s));
  if (loudest > 1e-6f) Gain(peak / loudest);
}

void Buffer::Declick(float seconds) {
  size_t n = std::min(data_.size() / 2, static_cast<size_t>(seconds * kSampleRate));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    data_[i] *= g;
    data_[data_.size() - 1 - i] *= g;
  }
}

}  // namespace game::synth
