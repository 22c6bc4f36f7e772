// AudioSource over the null backend: what plays, for how long, how loud, and what happens when
// the source is disabled, destroyed or moved to another backend.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Drives an AudioSource through its public calls, lets world time pass, and reads the outcome from
// the source and from the null backend beneath it. Clip makes mono clips at 1000 Hz, so seconds
// map simply to samples: 0.5 s is 500 of them. The fixture opens a scene before creating the
// object that carries the source. Sound positions move only when a test advances the world, which
// lets times be compared closely.
AudioClipPtr Clip(const char* name, double seconds) {
  return std::make_shared<AudioClip>(name, 1000, 1,
                                     std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.OpenScene();
    object = GameObject::Create("Speaker");
    source = object->AddComponent<AudioSource>();
  }
  // Looked up on each call because SetBackend can replace the backend during a test. The reference
  // cast throws std::bad_cast if the current one is not a NullAudioBackend.
  NullAudioBackend& backend() {
    return dynamic_cast<NullAudioBackend&>(world.engine().Get<AudioSystem>().backend());
  }

  test::TestWorld world;
  GameObject* object = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ClipPlaysToItsEndOrLoops) {
  source->clip = Clip("tune", 0.5);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  world.Seconds(0.25);
  EXPECT_NEAR(source->time(), 0.25, 1e-6);
  // 0.25 + 0.3 = 0.55 s, past the clip's 0.5 s.
  world.Seconds(0.3);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  world.Seconds(1.2);
  EXPECT_TRUE(source->isPlaying());
  // 1.2 s is two full rounds of 0.5 s plus 0.2 s, and the time reported is the position within the
  // current round.
  EXPECT_NEAR(source->time(), 0.2, 1e-6);
  EXPECT_TRUE(backend().Loops(source->backendSource()));
}

TEST_F(AudioSourceTest, PlayRestartsAndPauseHolds) {
  source->clip = Clip("tune", 2);
  source->Play();
  world.Seconds(0.5);
  // Playing again while the clip sounds goes back to the start instead of carrying on from 0.5 s.
  source->Play();
  EXPECT_NEAR(source->time(), 0.0, 1e-9);

  world.Seconds(0.5);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  world.Seconds(1);
  // The second spent paused does not count: only the half second before Pause does.
  EXPECT_NEAR(source->time(), 0.5, 1e-6);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsSilent) {
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(backend().played().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFollowTheVolume) {
  source->SetVolume(0.5f);
  source->clip = Clip("music", 10);
  source->loop = true;
  source->Play();
  source->PlayOneShot(Clip("hit", 0.2), 0.8f);
  source->PlayOneShot(Clip("hit", 0.2), 0.8f);
  // The looping clip is not among the voices, which hold the one-shots alone.
  ASSERT_EQ(backend().voices().size(), 2u);
  // Source volume times the one-shot's own scale: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(backend().voices()[0].volume, 0.4f);
  EXPECT_EQ(backend().PlayCount("hit"), 2);

  // Muting and volume changes reach sounds already in flight.
  source->SetMute(true);
  EXPECT_FLOAT_EQ(backend().voices()[0].volume, 0.f);
  EXPECT_FLOAT_EQ(backend().Volume(source->backendSource()), 0.f);
  source->SetMute(false);
  source->SetVolume(1.f);
  // Each voice keeps its scale apart from the source's volume, so after the mute it comes back as
  // 1 * 0.8, with nothing lost to the earlier zero.
  EXPECT_FLOAT_EQ(backend().voices()[1].volume, 0.8f);

  // Stopping the clip leaves one-shots to finish; they end after their own length.
  source->Stop();
  EXPECT_EQ(backend().voices().size(), 2u);
  world.Seconds(0.25);
  EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndBadScalesAreSilent) {
  source->SetVolume(3.f);
  EXPECT_EQ(source->volume(), 1.f);
  source->SetVolume(-1.f);
  EXPECT_EQ(source->volume(), 0.f);
  // NaN compares false with every bound, so an ordinary clamp could let it through; it has to end
  // up as silence.
  source->SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(source->volume(), 0.f);

  source->SetVolume(1.f);
  source->PlayOneShot(Clip("a", 0.1), -2.f);
  source->PlayOneShot(Clip("b", 0.1), std::numeric_limits<float>::quiet_NaN());
  source->PlayOneShot(Clip("c", 0.1), 5.f);
  // A bad scale does not drop the sound: all three are recorded as played, with -2 and NaN at 0
  // and 5 cut to 1.
  ASSERT_EQ(backend().played().size(), 3u);
  EXPECT_EQ(backend().played()[0].volume, 0.f);
  EXPECT_EQ(backend().played()[1].volume, 0.f);
  EXPECT_EQ(backend().played()[2].volume, 1.f);
}

TEST_F(AudioSourceTest, MissingClipsAndDisabledSourcesAreLoggedAndIgnored) {
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(world.log().Contains("PlayOneShot was called with no clip"));

  source->clip = Clip("tune", 1);
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());  // disabling stops the clip
  // Cleared so that the message checked below can only come from calls made while the source is
  // disabled.
  world.log().Clear();
  source->Play();
  source->PlayOneShot(Clip("hit", 0.1));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(backend().voices().empty());
  EXPECT_TRUE(world.log().Contains("disabled or inactive"));
}

TEST_F(AudioSourceTest, DestroyingTheSourceSilencesItInTheBackend) {
  source->clip = Clip("tune", 5);
  source->Play();
  source->PlayOneShot(Clip("hit", 1));
  EXPECT_EQ(backend().sourceCount(), 1u);
  GameObject::Destroy(object);
  // The backend is examined after a frame has run, by which time both the clip and the one-shot
  // must be gone.
  world.Frames(1);
  EXPECT_EQ(backend().sourceCount(), 0u);
  EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, ANewBackendTakesOverLiveSources) {
  source->SetVolume(0.3f);
  source->clip = Clip("tune", 5);
  source->Play();
  auto fresh = std::make_unique<NullAudioBackend>();
  // Ownership moves into the audio system below, so this plain pointer is how the test keeps
  // reaching the new backend.
  NullAudioBackend* raw = fresh.get();
  world.engine().Get<AudioSystem>().SetBackend(std::move(fresh));
  ASSERT_EQ(raw->sourceCount(), 1u);
  // The volume set before the switch has to be carried over. The backend source is asked for again
  // here, not remembered from the old backend.
  EXPECT_FLOAT_EQ(raw->Volume(source->backendSource()), 0.3f);
  EXPECT_FALSE(source->isPlaying());  // moved over stopped
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(raw->PlayCount("tune"), 1);

  // A null argument falls back to the null backend rather than leaving none.
  world.engine().Get<AudioSystem>().SetBackend(nullptr);
  EXPECT_STREQ(world.engine().Get<AudioSystem>().backend().name(), "null");
}

TEST_F(AudioSourceTest, TheApplicationInTheBackgroundIsSilent) {
  source->clip = Clip("tune", 5);
  source->Play();
  world.engine().SetPaused(true);
  EXPECT_TRUE(backend().outputPaused());
  source->PlayOneShot(Clip("blip", 1));
  // A one-shot asked for in the background is dropped, not counted as played.
  EXPECT_EQ(backend().PlayCount("blip"), 0);
  // A backend installed while in the background starts out silent too.
  auto fresh = std::make_unique<NullAudioBackend>();
  NullAudioBackend* raw = fresh.get();
  world.engine().Get<AudioSystem>().SetBackend(std::move(fresh));
  EXPECT_TRUE(raw->outputPaused());
  world.engine().SetPaused(false);
  EXPECT_FALSE(raw->outputPaused());
  source->PlayOneShot(Clip("blip", 1));
  // The count of 1 is the new request alone; the blip dropped earlier is not made up for on
  // return.
  EXPECT_EQ(raw->PlayCount("blip"), 1);
}

TEST(AudioBackendChoice, HeadlessRunsAreSilent) {
  // True asks for a headless run, and the backend's name shows which kind was chosen.
  auto b = MakeAudioBackend(true);
  EXPECT_STREQ(b->name(), "null");
}

}  // namespace
}  // namespace fc
