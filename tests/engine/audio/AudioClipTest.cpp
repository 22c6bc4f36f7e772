// Clips: their formats, bad formats, 16-bit conversion and the WAV image the SDL backend loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/audio/AudioClip.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Builds clips from samples in memory and checks what they report, what survives bad input, and
// how they become 16-bit samples and a WAV image. U32 and U16 read little-endian fields at a byte
// offset, so the WAV checks give the same result on a host of either byte order. Neither checks
// bounds, so a caller has to establish the buffer's size first.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(AudioClipTest, FormatAndLength) {
  AudioClip stereo("s", 48000, 2, std::vector<float>(96000, 0.25f));
  EXPECT_EQ(stereo.name(), "s");
  EXPECT_EQ(stereo.samples(), 48000u);
  EXPECT_DOUBLE_EQ(stereo.length(), 1.0);
  EXPECT_FLOAT_EQ(stereo.Peak(), 0.25f);

  // Name, format and samples are not what tells clips apart: even two clips with equal content
  // need different ids.
  AudioClip a("a", 8000, 1, std::vector<float>(10));
  AudioClip b("b", 8000, 1, std::vector<float>(10));
  EXPECT_NE(a.id(), b.id());
}

TEST(AudioClipTest, BadInputIsLoggedAndMadeSafe) {
  test::TestWorld world;
  struct Case {
    const char* what;
    int rate, channels;
    std::vector<float> samples;
    size_t frames;
    const char* log;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A bad format leaves no frames, while a partial frame is dropped: 3 samples in 2 channels keep
  // 1 frame. Non-finite samples keep their place, so the count stays 3, and no log text is
  // expected for them.
  std::vector<Case> cases = {
      {"no channels", 44100, 0, {0.1f, 0.2f}, 0, "unusable format"},
      {"zero rate", 0, 1, {0.1f, 0.2f}, 0, "unusable format"},
      {"partial frame", 44100, 2, {0.1f, 0.2f, 0.3f}, 1, "not whole frames"},
      {"not finite", 44100, 1, {nan, inf, 0.5f}, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.log().Clear();
    AudioClip clip("bad", c.rate, c.channels, c.samples);
    EXPECT_EQ(clip.samples(), c.frames);
    EXPECT_GT(clip.frequency(), 0);
    EXPECT_TRUE(std::isfinite(clip.length()));
    for (float s : clip.data()) EXPECT_TRUE(std::isfinite(s));
    if (c.log) {
      EXPECT_TRUE(world.log().Contains(c.log));
    }
  }
}

TEST(AudioClipTest, Pcm16ClampsAndRoundTrips) {
  AudioClip clip("p", 8000, 1, std::vector<float>{0.f, 0.5f, -0.5f, 1.f, -1.f, 2.f, -3.f});
  std::vector<int16_t> pcm = clip.ToPcm16();
  // Full scale is 32767 on both sides, so -1 gives -32767, not -32768. Half scale is 16383.5 and
  // rounds away from zero to 16384.
  std::vector<int16_t> want = {0, 16384, -16384, 32767, -32767, 32767, -32767};
  EXPECT_EQ(pcm, want);

  AudioClip back("q", 8000, 1, pcm);
  ASSERT_EQ(back.samples(), pcm.size());
  EXPECT_NEAR(back.data()[1], 0.5f, 1e-3f);
  EXPECT_NEAR(back.data()[4], -1.f, 1e-3f);
}

TEST(AudioClipTest, WavImageDescribesTheSamples) {
  AudioClip clip("w", 22050, 2, std::vector<float>{0.f, 1.f, -1.f, 0.5f});
  std::vector<uint8_t> wav = EncodeWav(clip);
  // A 44-byte header, then 4 samples of 2 bytes each. The assertion stops the test before any read
  // past the end.
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(U16(wav, 20), 1);       // integer PCM
  EXPECT_EQ(U16(wav, 22), 2);       // channels
  EXPECT_EQ(U32(wav, 24), 22050u);  // rate
  EXPECT_EQ(U32(wav, 28), 22050u * 4);
  EXPECT_EQ(U16(wav, 32), 4);
  EXPECT_EQ(U16(wav, 34), 16);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(U32(wav, 40), 8u);
  // Samples start at byte 44, so the second one, 1.0, is at 46.
  EXPECT_EQ(static_cast<int16_t>(U16(wav, 46)), 32767);
  EXPECT_EQ(static_cast<int16_t>(U16(wav, 48)), -32767);
}

}  // namespace
}  // namespace fc
