/*
 * Mixes a fixed set of channels into one float buffer, and converts clips to the format that
 * mixing needs. Play fills a channel's slot, each Mix call carries the sounding, unpaused slots
 * forward through Add, and a slot returns to its default state when its sound ends or is halted.
 * Channel numbers index the vector unchecked, so callers must keep them from 0 to channelCount() -
 * 1. ConvertClip shares no state with the mixer and works from its arguments alone.
 */
#include "engine/audio/sdl/ChannelMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace fc {

ChannelMixer::ChannelMixer(int channels, int outputChannels)
    : channels_(static_cast<size_t>(std::max(channels, 0))),
      outputChannels_(std::max(outputChannels, 1)) {}

void ChannelMixer::Play(int channel, const MixerSound& sound, bool loop, float gain) {
  Channel& c = channels_[channel];
  // Clearing comes before the checks, so a refused sound still ends whatever the channel was
  // playing.
  c = Channel{};
  if (!sound.samples || sound.frames == 0) return;
  if (sound.channels != 1 && sound.channels != outputChannels_) return;
  c.sound = sound;
  c.gain = gain;
  c.loop = loop;
  c.sounding = true;
}

void ChannelMixer::Halt(int channel) { channels_[channel] = Channel{}; }

void ChannelMixer::SetPaused(int channel, bool paused) { channels_[channel].paused = paused; }

bool ChannelMixer::Paused(int channel) const { return channels_[channel].paused; }

bool ChannelMixer::Sounding(int channel) const { return channels_[channel].sounding; }

void ChannelMixer::SetGain(int channel, float gain) { channels_[channel].gain = gain; }

float ChannelMixer::Gain(int channel) const { return channels_[channel].gain; }

bool ChannelMixer::Plays(const float* samples) const {
  return std::any_of(channels_.begin(), channels_.end(),
                     [&](const Channel& c) { return c.sounding && c.sound.samples == samples; });
}

void ChannelMixer::Add(const Channel& c, float* out, size_t frames) const {
  const size_t outCh = static_cast<size_t>(outputChannels_);
  if (c.sound.channels == 1) {
    const float* in = c.sound.samples + c.at;
    for (size_t f = 0; f < frames; ++f) {
      const float s = in[f] * c.gain;
      for (size_t ch = 0; ch < outCh; ++ch) out[f * outCh + ch] += s;
    }
  } else {
    // Play let through only mono or the output's own channel count, so here samples map one to
    // one: with two channels, frame 3 starts at sample 6.
    const float* in = c.sound.samples + c.at * outCh;
    for (size_t i = 0; i < frames * outCh; ++i) out[i] += in[i] * c.gain;
  }
}

void ChannelMixer::Mix(float* out, size_t frames) {
  const size_t outCh = static_cast<size_t>(outputChannels_);
  std::fill(out, out + frames * outCh, 0.f);
  for (Channel& c : channels_) {
    if (!c.sounding || c.paused) continue;
    // A loop shorter than the buffer takes several passes: a 300-frame loop at frame 200 fills 512
    // frames with runs of 100, 300 and 112, and stops at frame 112. Play refuses sounds of zero
    // frames, so each pass makes progress.
    for (size_t done = 0; done < frames && c.sounding;) {
      const size_t n = std::min(frames - done, c.sound.frames - c.at);
      // A channel at gain 0 skips the summing but still advances, so raising its gain later picks
      // the sound up further on, not where it fell silent.
      if (c.gain != 0.f) Add(c, out + done * outCh, n);
      done += n;
      c.at += n;
      if (c.at == c.sound.frames) {
        if (c.loop)
          c.at = 0;
        else
          c = Channel{};
      }
    }
  }
  for (size_t i = 0; i < frames * outCh; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

std::vector<float> ConvertClip(const AudioClip& clip, int rate, int channels, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return std::vector<float>{};
  };
  if (rate <= 0 || channels < 1 || channels > 8) return fail("no such output format");
  if (clip.empty()) return fail("the clip has no samples");
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), clip.frequency(),
                         AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
  if (!stream) return fail(SDL_GetError());
  // The clip's length at the new rate, to the nearest frame.
  const size_t frames = static_cast<size_t>(
      std::llround(static_cast<double>(clip.samples()) * rate / clip.frequency()));
  // SDL counts bytes: 1000 frames at 48000 become 919 at 44100 (918.75 rounded), which in stereo
  // floats is 7352 bytes.
  const int want = static_cast<int>(frames * static_cast<size_t>(channels) * sizeof(float));
  // The resampler holds back the last frames it was given until it sees what follows them (a
  // flush does not release them), so silence goes in after the clip until the whole length is
  // out; what comes out beyond the length is that silence, and is not kept.
  const std::vector<float>& in = clip.data();
  bool ok = SDL_AudioStreamPut(stream, in.data(), static_cast<int>(in.size() * sizeof(float))) == 0;
  const std::vector<float> silence(static_cast<size_t>(clip.channels()) * 1024, 0.f);
  // The limit of 64 blocks ends the loop if the converter never yields enough; the length check at
  // the end then reports it.
  for (int i = 0; ok && SDL_AudioStreamAvailable(stream) < want && i < 64; ++i)
    ok = SDL_AudioStreamPut(stream, silence.data(),
                            static_cast<int>(silence.size() * sizeof(float))) == 0;
  ok = ok && SDL_AudioStreamFlush(stream) == 0;
  std::vector<float> out(frames * static_cast<size_t>(channels));
  // A failed put or flush also becomes -1, so these failures share one exit, after the stream is
  // freed.
  const int got = ok ? SDL_AudioStreamGet(stream, out.data(), want) : -1;
  SDL_FreeAudioStream(stream);
  if (got < 0) return fail(SDL_GetError());
  if (got < want) return fail("the converter gave out less than the clip's length");
  return out;
}

}  // namespace fc
