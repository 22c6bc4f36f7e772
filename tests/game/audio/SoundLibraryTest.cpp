// The synthesized sounds: every name the game plays exists, is audible, fits in range and is
// the same on every run; the resources make each once and keep it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "src/art/audio/Music.h"
#include "src/art/audio/SoundLibrary.h"
#include "src/art/audio/Synth.h"

namespace game::synth {
namespace {

double Rms(const fc::AudioClip& clip) {
  double sum = 0;
  for (float s : clip.data()) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(clip.data().size()));
}

struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
};

// What the game plays, with the length each kind of sound should have: a tick is short, a
// fanfare longer, the music about 16 bars.
const Expected kExpected[] = {
    {"Audios/Bg", 25, 40},
    {"Audios/Click", 0.02, 0.15},
    {"Audios/CoinCollect", 0.2, 0.8},
    {"Audios/FortuneWheel", 0.05, 0.25},
    {"Audios/LuckyReward", 0.4, 1.5},
    {"Audios/HeroUnlock", 0.6, 2.0},
    {"Audios/Merge", 0.2, 1.0},
    {"Audios/PurchaseDino", 0.08, 0.5},
    {"Audios/PurchaseHuman", 0.08, 0.5},
    {"Audios/Win", 0.6, 2.5},
    {"Audios/Lose", 0.6, 2.5},
    {"Audios/Slash", 0.08, 0.5},
    {"Audios/Shot", 0.08, 0.5},
    {"Audios/Hit", 0.08, 0.5},
    {"Audios/Die", 0.2, 1.0},
    {"Audios/Explosion", 0.3, 1.5},
};

TEST(SoundLibraryTest, EveryNameIsAnAudibleClipOfItsLength) {
  ASSERT_EQ(SoundNames().size(), std::size(kExpected));
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    auto clip = Synthesize(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), e.name);
    EXPECT_FALSE(clip->empty());
    EXPECT_GE(clip->length(), e.minSeconds);
    EXPECT_LE(clip->length(), e.maxSeconds);
    EXPECT_LE(clip->Peak(), 1.f);
    EXPECT_GT(clip->Peak(), 0.3f);
    EXPECT_GT(Rms(*clip), 0.02);  // not silent, nor a lone spike in silence
  }
}

TEST(SoundLibraryTest, SoundsAreTheSameOnEveryRun) {
  for (const std::string& name : SoundNames()) {
    SCOPED_TRACE(name);
    auto a = Synthesize(name), b = Synthesize(name);
    EXPECT_EQ(a->data(), b->data());
  }
}

TEST(SoundLibraryTest, SoundsDifferFromEachOther) {
  std::map<std::vector<float>, std::string> seen;
  for (const std::string& name : SoundNames()) {
    auto [it, fresh] = seen.emplace(Synthesize(name)->data(), name);
    EXPECT_TRUE(fresh) << name << " is the same as " << it->second;
  }
}

TEST(SoundLibraryTest, MusicIsSixteenWholeBars) {
  auto bg = Synthesize("Audios/Bg");
  double bars = bg->length() / (4 * 60.0 / kMusicBpm);
  EXPECT_NEAR(bars, 16.0, 1e-4);
}

TEST(SoundLibraryTest, UnknownNamesMakeNothing) {
  EXPECT_EQ(Synthesize("Audios/NoSuchSound"), nullptr);
  EXPECT_EQ(Synthesize(""), nullptr);
  EXPECT_EQ(Synthesize("audios/bg"), nullptr);
}

TEST(SoundLibraryTest, ResourcesMakeEachSoundOnceAndKeepIt) {
  fc::Resources::ClearCache();
  RegisterSounds();
  auto first = fc::Resources::Load<fc::AudioClip>("Audios/Merge");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(fc::Resources::Load<fc::AudioClip>("Audios/Merge"), first);
  EXPECT_EQ(fc::Resources::Load<fc::AudioClip>("Audios/Missing"), nullptr);

  // A clip added under a path comes before the synthesizer.
  auto own = std::make_shared<fc::AudioClip>("mine", 8000, 1, std::vector<float>(80, 0.1f));
  fc::Resources::Add<fc::AudioClip>("Audios/Win", own);
  EXPECT_EQ(fc::Resources::Load<fc::AudioClip>("Audios/Win"), own);
  fc::Resources::ClearCache();
}

// The building blocks, where a slip would be heard but not seen in the finished sounds.
TEST(SynthTest, EnvelopeShape) {
  Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float t, held, level;
  };
  const Case cases[] = {
      {-1.f, 1.f, 0.f},
      {0.f, 1.f, 0.f},
      {0.05f, 1.f, 0.5f},
      {0.1f, 1.f, 1.f},
      {0.15f, 1.f, 0.75f},
      {0.5f, 1.f, 0.5f},
      {1.1f, 1.f, 0.125f},
      {1.2f, 1.f, 0.f},
      {5.f, 1.f, 0.f},
      // Released during the attack: the tail starts from where the attack had got to.
      {0.05f, 0.05f, 0.5f},
      {0.15f, 0.05f, 0.125f},
  };
  for (const Case& c : cases) EXPECT_NEAR(env.At(c.t, c.held), c.level, 1e-5f) << c.t;
}

TEST(SynthTest, PitchAndSweepLandWhereAsked) {
  EXPECT_NEAR(NoteHz(69), 440.f, 1e-3f);
  EXPECT_NEAR(NoteHz(81), 880.f, 1e-2f);

  // Counting rising zero crossings of a swept sine in its first and last tenths.
  Buffer b(1.0);
  b.Add(
      {.wave = Wave::Sine, .hz = 200, .endHz = 800, .held = 1.0f, .env = {0, 0, 1, 0}, .volume = 1},
      0);
  auto crossings = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += b.data()[i - 1] < 0 && b.data()[i] >= 0;
    return n;
  };
  size_t tenth = b.size() / 10;
  EXPECT_NEAR(crossings(0, tenth), 20 * std::pow(4.0, 0.05), 2);
  EXPECT_NEAR(crossings(b.size() - tenth, b.size()), 20 * std::pow(4.0, 0.95), 2);
}

TEST(SynthTest, LoopingBufferWrapsItsTail) {
  Buffer loop(0.1, /*wrap=*/true), once(0.1);
  Tone tail{.wave = Wave::Square, .hz = 100, .held = 0.1f, .env = {0, 0, 1, 0}, .volume = 0.5f};
  loop.Add(tail, 0.05);
  once.Add(tail, 0.05);
  EXPECT_NE(loop.data()[10], 0.f);  // the second half of the tone rings at the start
  EXPECT_EQ(once.data()[10], 0.f);
}

TEST(SynthTest, FiltersShapeNoise) {
  auto energy = [](const std::vector<float>& d) {
    double e = 0;
    for (size_t i = 1; i < d.size(); ++i) e += std::fabs(d[i] - d[i - 1]);
    return e;
  };
  Buffer raw(0.2), low(0.2);
  Tone noise{.wave = Wave::Noise, .held = 0.2f, .env = {0, 0, 1, 0}, .volume = 0.5f, .seed = 7};
  raw.Add(noise, 0);
  low.Add(noise, 0);
  low.LowPass(500);
  // A low-pass leaves the noise smoother: far less change from sample to sample.
  EXPECT_LT(energy(low.data()), energy(raw.data()) * 0.3);
  Buffer silent(0.1);
  silent.Normalize(0.9f);
  for (float s : silent.data()) EXPECT_EQ(s, 0.f);
}

}  // namespace
}  // namespace game::synth
