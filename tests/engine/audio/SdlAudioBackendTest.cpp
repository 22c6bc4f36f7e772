// The SDL backend on SDL's dummy audio driver (a device that consumes sound and plays nothing),
// and the fallback to the null backend when there is no device.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Sets SDL's audio driver for one test and puts the old value back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_)
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> old_;
};

AudioClipPtr Clip(const char* name, double seconds) {
  return std::make_shared<AudioClip>(
      name, 22050, 1, std::vector<float>(static_cast<size_t>(seconds * 22050), 0.2f));
}

class SdlAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    backend = SdlAudioBackend::Open(&why);
    if (!backend) GTEST_SKIP() << "SDL's dummy audio driver cannot open: " << why;
  }
  AudioDriver driver{"dummy"};
  std::unique_ptr<SdlAudioBackend> backend;
};

// Clips here last far longer than a test runs, so "still playing" never races the device.
TEST_F(SdlAudioBackendTest, ClipPlaysPausesAndStopsAtItsVolume) {
  auto s = backend->CreateSource();
  backend->SetVolume(s, 0.5f);
  backend->Play(s, Clip("music", 60), true);
  EXPECT_TRUE(backend->IsPlaying(s));
  EXPECT_EQ(backend->ClipChannelVolume(s), 64);
  backend->SetVolume(s, 0.f);
  EXPECT_EQ(backend->ClipChannelVolume(s), 0);

  backend->Pause(s);
  EXPECT_FALSE(backend->IsPlaying(s));
  backend->Resume(s);
  EXPECT_TRUE(backend->IsPlaying(s));

  backend->Update(0.5);
  EXPECT_NEAR(backend->ClipTime(s), 0.5, 1e-9);
  backend->Stop(s);
  EXPECT_FALSE(backend->IsPlaying(s));
  EXPECT_EQ(backend->ClipChannelVolume(s), -1);
}

TEST_F(SdlAudioBackendTest, ABurstOfEffectsNeverCutsTheMusic) {
  auto music = backend->CreateSource();
  auto effects = backend->CreateSource();
  backend->Play(music, Clip("music", 60), true);
  AudioClipPtr hit = Clip("hit", 60);
  for (int i = 0; i < backend->channelCount() * 2; ++i) backend->PlayOneShot(effects, hit, 1.f);
  EXPECT_TRUE(backend->IsPlaying(music));
  EXPECT_EQ(backend->OneShotsPlaying(effects), backend->channelCount() - 1);
  EXPECT_EQ(backend->cachedSounds(), 2u);  // one a clip, however often it plays

  // Destroying a source silences what it played, and only that.
  backend->DestroySource(effects);
  EXPECT_EQ(backend->OneShotsPlaying(effects), 0);
  EXPECT_TRUE(backend->IsPlaying(music));
}

TEST_F(SdlAudioBackendTest, AFullMixerStealsTheOldestOneShot) {
  auto music = backend->CreateSource();
  auto first = backend->CreateSource();
  auto later = backend->CreateSource();
  backend->Play(music, Clip("music", 60), true);
  AudioClipPtr hit = Clip("hit", 60);
  backend->PlayOneShot(first, hit, 1.f);
  const int rest = backend->channelCount() - 2;
  for (int i = 0; i < rest; ++i) backend->PlayOneShot(later, hit, 1.f);
  EXPECT_EQ(backend->OneShotsPlaying(first), 1);
  EXPECT_EQ(backend->OneShotsPlaying(later), rest);

  backend->PlayOneShot(later, hit, 1.f);  // the first one-shot gives way, not the music
  EXPECT_EQ(backend->OneShotsPlaying(first), 0);
  EXPECT_EQ(backend->OneShotsPlaying(later), rest + 1);
  EXPECT_TRUE(backend->IsPlaying(music));
  backend->PlayOneShot(first, hit, 1.f);  // then the oldest of the later ones
  EXPECT_EQ(backend->OneShotsPlaying(first), 1);
  EXPECT_EQ(backend->OneShotsPlaying(later), rest);
}

TEST_F(SdlAudioBackendTest, TheDeviceTakesTheMixersFormatAndOtherRatesAreConvertedOnce) {
  EXPECT_EQ(backend->deviceRate(), SdlAudioBackend::kMixRate);
  EXPECT_EQ(backend->deviceChannels(), SdlAudioBackend::kMixChannels);
  EXPECT_EQ(backend->deviceFormat(),
            std::endian::native == std::endian::little ? "f32le" : "f32be");

  auto s = backend->CreateSource();
  AudioClipPtr low = Clip("low", 60);  // 22050 Hz
  std::vector<float> stereo(2 * 48000 * 10, 0.1f);
  AudioClipPtr wide = std::make_shared<AudioClip>("wide", 48000, 2, stereo);
  for (int i = 0; i < 3; ++i) {
    backend->PlayOneShot(s, low, 1.f);
    backend->PlayOneShot(s, wide, 1.f);
  }
  EXPECT_EQ(backend->OneShotsPlaying(s), 6);
  EXPECT_EQ(backend->cachedSounds(), 2u);
}

TEST_F(SdlAudioBackendTest, TheBackgroundHoldsClipsWhereTheyAreAndDropsNewOneShots) {
  auto music = backend->CreateSource();
  auto paused = backend->CreateSource();
  auto late = backend->CreateSource();
  auto effects = backend->CreateSource();
  backend->Play(music, Clip("music", 60), true);
  backend->Play(paused, Clip("paused", 60), true);
  backend->Pause(paused);
  backend->PlayOneShot(effects, Clip("hit", 60), 1.f);

  backend->SetOutputPaused(true);
  EXPECT_TRUE(backend->IsPlaying(music));  // held, not stopped
  backend->Update(0.5);
  EXPECT_EQ(backend->ClipTime(music), 0.0);  // and not moving
  backend->PlayOneShot(effects, Clip("dropped", 60), 1.f);
  EXPECT_EQ(backend->OneShotsPlaying(effects), 1);  // only the one started before
  backend->Play(late, Clip("late", 60), true);      // a clip waits for the return
  backend->Pause(music);                            // the player's choices meanwhile count
  backend->Resume(paused);

  backend->SetOutputPaused(false);
  EXPECT_FALSE(backend->IsPlaying(music));
  EXPECT_TRUE(backend->IsPlaying(paused));
  EXPECT_TRUE(backend->IsPlaying(late));
  EXPECT_EQ(backend->OneShotsPlaying(effects), 1);
  backend->Update(0.25);
  EXPECT_NEAR(backend->ClipTime(late), 0.25, 1e-9);
}

TEST_F(SdlAudioBackendTest, SoundsOfReleasedClipsAreFreed) {
  auto s = backend->CreateSource();
  {
    AudioClipPtr once = Clip("once", 60);
    backend->PlayOneShot(s, once, 1.f);
  }
  backend->Update(0.01);
  EXPECT_EQ(backend->cachedSounds(), 1u);  // still sounding
  backend->DestroySource(s);
  backend->Update(0.01);
  EXPECT_EQ(backend->cachedSounds(), 0u);
}

TEST(AudioBackendFallback, NoDeviceMeansTheNullBackendAndOneLine) {
  test::TestWorld world;
  AudioDriver driver("no-such-driver");
  size_t before = world.log().size();
  auto b = MakeAudioBackend(false);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->name(), "null");
  auto lines = world.log().Since(before);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("no audio device"), std::string::npos);
}

}  // namespace
}  // namespace fc
