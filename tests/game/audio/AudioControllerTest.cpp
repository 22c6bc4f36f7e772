// The audio controller's rules on the null backend: music follows its switch, the sound switch
// gates effects, the click window, looping effects, and muting for ads.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/storage/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "src/audio/AudioController.h"
#include "src/player/DataManager.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

constexpr const char* kClick = "Audios/Click";
constexpr const char* kCoin = "Audios/CoinCollect";
constexpr const char* kWheel = "Audios/FortuneWheel";

class AudioControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::Init(&store);
    fc::Resources::ClearCache();
    world.OpenScene();
  }
  void TearDown() override { fc::Resources::ClearCache(); }

  // The controller after its first frame, as the game has it.
  AudioController* Make() {
    AudioController* c = AudioController::CreatePersistent();
    world.Frames(1);
    return c;
  }
  fc::NullAudioBackend& backend() {
    return dynamic_cast<fc::NullAudioBackend&>(world.engine().Get<fc::AudioSystem>().backend());
  }
  fc::AudioSource* SourceOf(AudioController* c) {
    return c->gameObject()->GetComponent<fc::AudioSource>();
  }
  int OneShots(const std::string& name) {
    const auto& p = backend().played();
    return static_cast<int>(std::count_if(
        p.begin(), p.end(), [&](const auto& e) { return e.oneShot && e.clip == name; }));
  }
  SettingData& settings() { return *DataManager::Instance().SettingData; }

  fc::MemoryStore store;
  fc::test::TestWorld world;
};

TEST_F(AudioControllerTest, InstanceIsSetAtCreationAndClearedOnDestroy) {
  EXPECT_EQ(AudioController::Instance(), nullptr);
  AudioController* c = Make();
  EXPECT_EQ(AudioController::Instance(), c);
  fc::GameObject::Destroy(c->gameObject());
  world.Frames(1);
  EXPECT_EQ(AudioController::Instance(), nullptr);
  // Its setting listener stays in the list and must do nothing now.
  settings().SetMusic(false);
}

TEST_F(AudioControllerTest, MusicFollowsTheSwitchAndRestartsFromTheBeginning) {
  AudioController* c = Make();
  fc::AudioSource* source = SourceOf(c);
  c->PlayLoop("Audios/Bg");
  EXPECT_TRUE(c->IsMusicPlaying());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->clip->name(), "Audios/Bg");

  world.Seconds(2);
  settings().SetMusic(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(c->IsMusicPlaying());
  // Another setting changing while the music is off keeps it off.
  settings().SetVibration(true);
  EXPECT_FALSE(source->isPlaying());

  settings().SetMusic(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(c->IsMusicPlaying());
  EXPECT_EQ(source->time(), 0.0);
  // And one changing while it plays does not restart it.
  world.Seconds(1);
  settings().SetSound(false);
  EXPECT_NEAR(source->time(), 1.0, 1e-6);
}

TEST_F(AudioControllerTest, MusicSetWhileSwitchedOffStartsWhenSwitchedOn) {
  AudioController* c = Make();
  settings().SetMusic(false);  // no clip yet: nothing happens
  EXPECT_EQ(SourceOf(c)->clip, nullptr);
  c->PlayLoop("Audios/Bg");
  EXPECT_FALSE(SourceOf(c)->isPlaying());
  EXPECT_FALSE(c->IsMusicPlaying());
  settings().SetMusic(true);
  EXPECT_TRUE(SourceOf(c)->isPlaying());
}

TEST_F(AudioControllerTest, SoundSwitchOffSilencesEffectsButStillCaches) {
  AudioController* c = Make();
  settings().SetSound(false);
  c->PlayOneShot("Audios/Merge", 1.f);
  c->PlayOneShot(c->AudioClips["Audios/Merge"], 1.f);
  c->PlayOneShot(kClick, 1.f);
  c->PlayLoopSoundEffect(kWheel, 1.f);
  world.Seconds(0.5);
  EXPECT_TRUE(backend().played().empty());
  EXPECT_TRUE(c->SoundEffectLoop.empty());
  EXPECT_TRUE(c->AudioClips.count("Audios/Merge"));
  EXPECT_TRUE(c->AudioClips.count(kWheel));

  settings().SetSound(true);
  c->PlayOneShot("Audios/Merge", 0.7f);
  ASSERT_EQ(OneShots("Audios/Merge"), 1);
  EXPECT_FLOAT_EQ(backend().played().back().volume, 0.7f);
}

TEST_F(AudioControllerTest, UnknownNamesPlayNothingAreNotCachedAndAreLoggedOnce) {
  AudioController* c = Make();
  world.log().Clear();
  EXPECT_FALSE(c->CheckClipExist("Audios/Nope"));
  c->PlayOneShot("Audios/Nope", 1.f);
  c->PlayLoop("Audios/Nope");
  c->PlayLoopSoundEffect("Audios/Nope", 1.f);
  EXPECT_TRUE(backend().played().empty());
  EXPECT_FALSE(c->AudioClips.count("Audios/Nope"));
  EXPECT_TRUE(c->SoundEffectLoop.empty());
  EXPECT_EQ(SourceOf(c)->clip, nullptr);
  size_t mentions = 0;
  for (const auto& line : world.log().Since(0))
    mentions += line.text.find("Audios/Nope") != std::string::npos;
  EXPECT_EQ(mentions, 1u);

  EXPECT_TRUE(c->CheckClipExist(kCoin));
  EXPECT_TRUE(c->AudioClips.count(kCoin));
}

// The click window: a click is heard 0.07 s after it is asked for, unless another effect starts
// within 0.07 s before or after the request. Times are frames of 1/60 s: a request is made
// before a frame runs, and the 0.07 s after it are over in the fifth frame.
struct ClickCase {
  const char* what;
  std::vector<std::pair<int, const char*>> requests;  // frame of the request, name
  int clicks;
  int clickFrame;  // frames run, from the first request, when the click is heard; -1: none
};

TEST_F(AudioControllerTest, ClickWindow) {
  const ClickCase cases[] = {
      {"a lone click", {{0, kClick}}, 1, 5},
      {"two clicks 0.03 s apart", {{0, kClick}, {2, kClick}}, 1, 7},
      {"an effect 0.05 s after the click", {{0, kClick}, {3, kCoin}}, 0, -1},
      {"a click 0.05 s after an effect", {{0, kCoin}, {3, kClick}}, 0, -1},
      {"a click well after an effect", {{0, kCoin}, {6, kClick}}, 1, 11},
      {"an effect well after the click", {{0, kClick}, {8, kCoin}}, 1, 5},
  };
  for (const ClickCase& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    AudioController* c = Make();
    backend().ClearHistory();
    int heardAt = -1;
    for (int frame = 0; frame < 20; ++frame) {
      for (auto& [at, name] : k.requests)
        if (at == frame) c->PlayOneShot(name, 0.3f);
      world.Frames(1);
      if (heardAt < 0 && OneShots(kClick) > 0) heardAt = frame + 1;
    }
    EXPECT_EQ(OneShots(kClick), k.clicks);
    EXPECT_EQ(heardAt, k.clickFrame);
    for (const auto& p : backend().played()) {
      if (p.clip != kClick) continue;
      EXPECT_FLOAT_EQ(p.volume, 1.f);  // the argument is not used
    }
    fc::GameObject::DestroyImmediate(c->gameObject());
    TearDown();
  }
}

TEST_F(AudioControllerTest, ClickWindowRunsInRealTime) {
  // A popup that stops game time must not hold the click back.
  AudioController* c = Make();
  fc::Time::SetTimeScale(0.f);
  c->PlayOneShot(kClick, 1.f);
  world.Frames(6);
  EXPECT_EQ(OneShots(kClick), 1);
  fc::Time::SetTimeScale(1.f);
}

TEST_F(AudioControllerTest, EffectByClipAlsoClosesTheClickWindow) {
  AudioController* c = Make();
  auto hit = std::make_shared<fc::AudioClip>("hit", 8000, 1, std::vector<float>(800, 0.2f));
  c->PlayOneShot(kClick, 1.f);
  world.Frames(2);
  c->PlayOneShot(hit, 0.5f);
  world.Frames(10);
  EXPECT_EQ(OneShots(kClick), 0);
  ASSERT_EQ(OneShots("hit"), 1);
  c->PlayOneShot(fc::AudioClipPtr(), 1.f);  // no clip: nothing, no crash
  EXPECT_EQ(backend().played().size(), 1u);
}

TEST_F(AudioControllerTest, TappedButtonsAndTogglesClickUnlessTheirActionPlaysASound) {
  AudioController* c = Make();
  auto* plain = fc::GameObject::Create("Plain")->AddComponent<fc::Button>();
  auto* buy = fc::GameObject::Create("Buy")->AddComponent<fc::Button>();
  buy->onClick.AddListener([c] { c->PlayOneShot(kCoin, 1.f); });
  auto* toggle = fc::GameObject::Create("Toggle")->AddComponent<fc::Toggle>();
  auto* off = fc::GameObject::Create("Off")->AddComponent<fc::Button>();
  off->interactable = false;
  world.Frames(1);
  fc::PointerEventData tap;
  struct Case {
    const char* what;
    fc::Selectable* control;
    int clicks;
  };
  const Case cases[] = {{"a button", plain, 1},
                        {"a button whose action plays a sound", buy, 0},
                        {"a toggle", toggle, 1},
                        {"a button that takes no taps", off, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    backend().ClearHistory();
    k.control->OnPointerClick(tap);
    world.Frames(10);
    EXPECT_EQ(OneShots(kClick), k.clicks);
  }
}

TEST_F(AudioControllerTest, LoopingEffectRepeatsUntilStopped) {
  AudioController* c = Make();
  // A clip of exactly 0.25 s: a repetition starts every 15 frames.
  auto tick = std::make_shared<fc::AudioClip>("tick", 1000, 1, std::vector<float>(250, 0.3f));
  fc::Resources::Add<fc::AudioClip>("Audios/Tick", tick);

  c->PlayLoopSoundEffect("Audios/Tick", 0.5f);
  EXPECT_EQ(OneShots("tick"), 1);  // the first repetition starts at once
  EXPECT_FLOAT_EQ(backend().played().back().volume, 0.5f);
  world.Seconds(1.0);
  EXPECT_EQ(OneShots("tick"), 5);

  // Removed during a repetition: that repetition is the last.
  world.Frames(3);
  c->StopLoopSoundEffect("Audios/Tick");
  world.Seconds(1.0);
  EXPECT_EQ(OneShots("tick"), 5);
  EXPECT_TRUE(c->SoundEffectLoop.empty());
  c->StopLoopSoundEffect("Audios/Tick");  // nothing left to remove: harmless
}

TEST_F(AudioControllerTest, ANameStartedTwiceRunsUntilBothAreStopped) {
  AudioController* c = Make();
  c->PlayLoopSoundEffect(kWheel, 0.5f);  // the victory wheel
  c->PlayLoopSoundEffect(kWheel, 1.f);   // the gacha
  EXPECT_EQ(std::count(c->SoundEffectLoop.begin(), c->SoundEffectLoop.end(), kWheel), 2);

  c->StopLoopSoundEffect(kWheel);
  EXPECT_EQ(c->SoundEffectLoop.size(), 1u);
  int before = OneShots(kWheel);
  world.Seconds(1.0);
  EXPECT_GT(OneShots(kWheel), before);  // still ticking

  c->StopLoopSoundEffect(kWheel);
  world.Seconds(0.5);  // the repetitions under way finish
  int stopped = OneShots(kWheel);
  world.Seconds(1.0);
  EXPECT_EQ(OneShots(kWheel), stopped);
}

TEST_F(AudioControllerTest, LoopStartedBeforeTheSoundSwitchWentOffGoesOn) {
  AudioController* c = Make();
  c->PlayLoopSoundEffect(kWheel, 1.f);
  settings().SetSound(false);
  int before = OneShots(kWheel);
  world.Seconds(1.0);
  EXPECT_GT(OneShots(kWheel), before);
  c->StopLoopSoundEffect(kWheel);
}

TEST_F(AudioControllerTest, TurnOffAndOnRestoreTheVolumeBeforeTheFirstFrame) {
  AudioController* c = AudioController::CreatePersistent();
  SourceOf(c)->SetVolume(0.8f);
  world.Frames(1);
  c->PlayLoop("Audios/Bg");
  fc::AudioSource* source = SourceOf(c);

  c->TurnOff();
  EXPECT_EQ(source->volume(), 0.f);
  c->PlayOneShot(kCoin, 1.f);
  EXPECT_EQ(backend().played().back().volume, 0.f);  // effects during an ad are silent too
  c->TurnOff();                                      // a second ad opening on top of the first
  c->TurnOn();
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
  EXPECT_FLOAT_EQ(backend().Volume(source->backendSource()), 0.8f);
  EXPECT_TRUE(source->isPlaying());  // the music went on, unheard
}

TEST_F(AudioControllerTest, AnAdBeforeTheFirstFrameDoesNotBecomeTheNormalVolume) {
  AudioController* c = AudioController::CreatePersistent();
  SourceOf(c)->SetVolume(0.6f);
  c->TurnOff();
  world.Frames(1);  // the first frame comes while the ad is on screen
  c->TurnOn();
  EXPECT_FLOAT_EQ(SourceOf(c)->volume(), 0.6f);
}

TEST_F(AudioControllerTest, ControllerWithoutASourceBringsItsOwn) {
  fc::GameObject* g = fc::GameObject::Create("Bare");
  auto* c = g->AddComponent<AudioController>();
  world.Frames(1);
  c->PlayOneShot(kCoin, 1.f);
  EXPECT_NE(g->GetComponent<fc::AudioSource>(), nullptr);
  EXPECT_EQ(OneShots(kCoin), 1);
}

}  // namespace
}  // namespace game
