// The channel mixer's rules on buffers of a few frames: how sounds add up, clamp, scale, end,
// loop and pause; and the conversion of a clip to the mixer's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/sdl/ChannelMixer.h"

namespace fc {
namespace {

std::vector<float> Mixed(ChannelMixer& m, size_t frames) {
  std::vector<float> out(frames * static_cast<size_t>(m.outputChannels()), 7.f);
  m.Mix(out.data(), frames);
  return out;
}

void ExpectSamples(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "sample " << i;
}

TEST(ChannelMixer, SoundsAddScaleAndClampIntoTwoOutputChannels) {
  struct Sound {
    std::vector<float> samples;
    int channels;
    float gain;
  };
  struct Case {
    const char* name;
    std::vector<Sound> sounds;
    std::vector<float> out;  // two frames of two channels
  };
  const Case cases[] = {
      {"a mono sound is heard on both sides",
       {{{0.5f, -0.25f}, 1, 1.f}},
       {0.5f, 0.5f, -0.25f, -0.25f}},
      {"a stereo sound keeps its sides",
       {{{0.3f, -0.2f, 0.1f, 0.f}, 2, 1.f}},
       {0.3f, -0.2f, 0.1f, 0.f}},
      {"two sounds add",
       {{{0.25f, 0.1f}, 1, 1.f}, {{0.5f, 0.1f}, 1, 1.f}},
       {0.75f, 0.75f, 0.2f, 0.2f}},
      {"the gain scales a sound", {{{0.5f, 1.f}, 1, 0.5f}}, {0.25f, 0.25f, 0.5f, 0.5f}},
      {"gain zero is silence", {{{0.9f, 0.9f}, 1, 0.f}}, {0.f, 0.f, 0.f, 0.f}},
      {"the sum is cut at full scale, the next frame untouched",
       {{{0.8f, 0.3f}, 1, 1.f}, {{0.8f, 0.3f}, 1, 1.f}},
       {1.f, 1.f, 0.6f, 0.6f}},
      {"and at the negative full scale",
       {{{-0.8f, 0.f}, 1, 1.f}, {{-0.7f, 0.f}, 1, 1.f}},
       {-1.f, -1.f, 0.f, 0.f}},
      {"a mono and a stereo sound together",
       {{{0.5f, 0.5f}, 1, 1.f}, {{0.25f, -0.25f, 0.f, 0.f}, 2, 1.f}},
       {0.75f, 0.25f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelMixer m(4, 2);
    for (size_t i = 0; i < c.sounds.size(); ++i) {
      const Sound& s = c.sounds[i];
      m.Play(static_cast<int>(i),
             MixerSound{s.samples.data(), s.samples.size() / static_cast<size_t>(s.channels),
                        s.channels},
             false, s.gain);
    }
    ExpectSamples(Mixed(m, 2), c.out);
  }
}

TEST(ChannelMixer, AOneShotEndsFreeingItsChannelAndALoopStartsOver) {
  const std::vector<float> s{0.1f, 0.2f, 0.3f};
  const MixerSound sound{s.data(), s.size(), 1};
  ChannelMixer m(2, 1);
  m.Play(0, sound, false, 1.f);
  m.Play(1, sound, true, 0.5f);
  EXPECT_TRUE(m.Plays(s.data()));
  // Across buffers of two frames: the one-shot ends in the second, the loop goes on.
  ExpectSamples(Mixed(m, 2), {0.15f, 0.3f});
  ExpectSamples(Mixed(m, 2), {0.45f, 0.05f});
  EXPECT_FALSE(m.Sounding(0));
  EXPECT_TRUE(m.Sounding(1));
  ExpectSamples(Mixed(m, 4), {0.1f, 0.15f, 0.05f, 0.1f});
  m.Halt(1);
  EXPECT_FALSE(m.Sounding(1));
  EXPECT_FALSE(m.Plays(s.data()));
  ExpectSamples(Mixed(m, 2), {0.f, 0.f});
}

TEST(ChannelMixer, APausedChannelIsSilentAndGoesOnWhereItStopped) {
  const std::vector<float> s{0.1f, 0.2f, 0.3f};
  ChannelMixer m(1, 1);
  m.Play(0, MixerSound{s.data(), s.size(), 1}, false, 1.f);
  ExpectSamples(Mixed(m, 1), {0.1f});
  m.SetPaused(0, true);
  ExpectSamples(Mixed(m, 2), {0.f, 0.f});
  EXPECT_TRUE(m.Sounding(0));  // paused, not ended
  m.SetPaused(0, false);
  m.SetGain(0, 2.f);  // a new gain applies from the next frame mixed
  ExpectSamples(Mixed(m, 3), {0.4f, 0.6f, 0.f});
}

TEST(ChannelMixer, SoundsItCannotPlayLeaveTheChannelFree) {
  const std::vector<float> quad(8, 0.5f);
  ChannelMixer m(1, 2);
  m.Play(0, MixerSound{quad.data(), 2, 4}, false, 1.f);  // four channels into two
  EXPECT_FALSE(m.Sounding(0));
  m.Play(0, MixerSound{quad.data(), 0, 1}, true, 1.f);  // no frames: a loop of it never ends
  EXPECT_FALSE(m.Sounding(0));
  ExpectSamples(Mixed(m, 1), {0.f, 0.f});
}

// Sign changes of one channel of interleaved samples.
int Crossings(const std::vector<float>& s, int channels, int channel) {
  int n = 0;
  for (size_t i = static_cast<size_t>(channel + channels); i < s.size(); i += channels)
    if ((s[i] >= 0) != (s[i - channels] >= 0)) ++n;
  return n;
}

TEST(ConvertClip, ChangesTheRateKeepingLengthPitchAndLevel) {
  // Half a second of a 441 Hz tone at half scale, made at 22050 Hz.
  std::vector<float> tone(11025);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 441 * (i + 0.5) / 22050));
  std::string why;
  std::vector<float> out = ConvertClip(AudioClip("tone", 22050, 1, tone), 44100, 1, &why);
  ASSERT_FALSE(out.empty()) << why;
  EXPECT_NEAR(static_cast<double>(out.size()), 22050, 22050 * 0.01);
  EXPECT_NEAR(Crossings(out, 1, 0), Crossings(tone, 1, 0), 2);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 0.03f);
}

TEST(ConvertClip, KeepsAStereoClipsSidesAndRefusesAnImpossibleLayout) {
  std::vector<float> sides;
  for (int i = 0; i < 4800; ++i) sides.insert(sides.end(), {0.5f, -0.25f});
  const AudioClip clip("sides", 48000, 2, sides);
  std::string why;
  std::vector<float> out = ConvertClip(clip, 44100, 2, &why);
  ASSERT_GE(out.size(), 4000u) << why;
  const size_t mid = out.size() / 4 * 2;  // a frame in the middle
  EXPECT_NEAR(out[mid], 0.5f, 0.01f);
  EXPECT_NEAR(out[mid + 1], -0.25f, 0.01f);

  EXPECT_TRUE(ConvertClip(clip, 44100, 0, &why).empty());
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace fc
