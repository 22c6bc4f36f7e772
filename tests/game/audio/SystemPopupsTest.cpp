// The settings popup and its switches, the rating popup and its stars, and the update and
// no-internet notices, over a whole started game.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "src/audio/AudioController.h"
#include "src/audio/PopupNoInternet.h"
#include "src/audio/PopupRate.h"
#include "src/audio/PopupSetting.h"
#include "src/audio/PopupUpdateNewVersion.h"
#include "src/services/AnalyticController.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

// Taps the popups' controls by name and compares what the player would see with the stored
// settings, the delivered events, the opened links and the running services. The fixture keeps the
// store apart from the run, so a test can drop the run and start another on the same records, as a
// restart would. Rate adds a rating popup that is already open. The consent test uses neither,
// because the question comes up while the game is still loading.
struct Game : ::testing::Test {
  void SetUp() override { Start(); }
  // Also called by a test that restarts the game. That test resets f first, because the new run is
  // built before the assignment would destroy the old one, and two would be alive together.
  void Start() {
    f = std::make_unique<FlowRun>(store, true);
    f->StartGame();
    // A fatal failure during SetUp keeps the test body from running; in a later call it only
    // leaves this helper.
    ASSERT_NE(f->hud, nullptr);
    f->run.Seconds(1);
  }
  bool Tap(const std::string& name) { return f->run.Tap(name).value("ok", false); }
  // Belongs to the current run, so a reference must not be kept across a restart.
  SettingData& Settings() { return *f->run.Data().SettingData; }
  // The events named `name` delivered so far.
  std::vector<AnalyticEvent> Events(const std::string& name) {
    // Gathers copies from the whole run so far, so counts add up over a test and back() is the
    // latest event.
    std::vector<AnalyticEvent> out;
    for (const auto& e : f->run.Main()->AnalyticController->delivered())
      if (e.name == name) out.push_back(e);
    return out;
  }
  int64_t IntParam(const AnalyticEvent& e, const std::string& name) {
    for (const auto& p : e.parameters)
      if (p.name == name) return std::get<int64_t>(p.value);
    // A missing parameter fails the test but lets it go on with -1. One of another type makes
    // std::get throw instead.
    ADD_FAILURE() << "no parameter " << name << " in " << e.name;
    return -1;
  }
  fc::GameObject* Find(const std::string& name) { return fc::GameObject::Find(name); }
  float BackgroundAlpha(const std::string& toggle) {
    fc::GameObject* bg = Find(toggle)->FindChild("Background");
    // The image's own alpha and the group's alpha multiply, so either at 0 hides the background,
    // and 1 needs both fully opaque.
    return bg->GetComponent<fc::Image>()->color.a * bg->GetComponent<fc::CanvasGroup>()->alpha;
  }

  fc::MemoryStore store;
  std::unique_ptr<FlowRun> f;
};

TEST_F(Game, SettingsButtonOpensTheSwitchesShowingWhatIsStored) {
  // Vibration is off on a fresh install, so it is switched on here to have all three alike.
  Settings().SetVibration(true);
  ASSERT_TRUE(Tap("UIGame_BtnSetting"));
  ASSERT_TRUE(f->Shown("PopupSetting"));
  for (const char* name : {"PopupSetting_Music", "PopupSetting_Sound", "PopupSetting_Vibration"}) {
    // Every switch is on: the toggle's own state is the reverse, and the lit look is opaque.
    EXPECT_FALSE(Find(name)->GetComponent<fc::Toggle>()->isOn()) << name;
    EXPECT_EQ(BackgroundAlpha(name), 1.f) << name;
  }
  // A change made elsewhere shows at the next opening.
  f->Popups().HideAll();
  Settings().SetSound(false);
  ASSERT_TRUE(Tap("UIGame_BtnSetting"));
  // A toggle that is on means the setting is off, so the silenced sound reads true here and its
  // lit background is gone.
  EXPECT_TRUE(Find("PopupSetting_Sound")->GetComponent<fc::Toggle>()->isOn());
  EXPECT_EQ(BackgroundAlpha("PopupSetting_Sound"), 0.f);
}

TEST_F(Game, EachSwitchStoresItsSettingAtOnceAndLogsIt) {
  struct Case {
    const char* toggle;
    const char* event;
    // A pointer to the getter lets one loop read the same setting from the live data and from the
    // stored record.
    bool (SettingData::*get)() const;
  };
  const Case cases[] = {
      {"PopupSetting_Music", "setting_music", &SettingData::Music},
      {"PopupSetting_Sound", "setting_sound", &SettingData::Sound},
      {"PopupSetting_Vibration", "setting_vibrate", &SettingData::Vibration},
  };
  ASSERT_TRUE(Tap("UIGame_BtnSetting"));
  for (const Case& c : cases) {
    const bool before = (Settings().*c.get)();
    // Two taps test both directions and leave the setting as it was. From on, the first must give
    // off and the second on again.
    for (int flip = 0; flip < 2; ++flip) {
      ASSERT_TRUE(Tap(c.toggle)) << c.toggle;
      const bool now = (Settings().*c.get)();
      EXPECT_NE(now, flip == 0 ? before : !before) << c.toggle;
      EXPECT_EQ(BackgroundAlpha(c.toggle), now ? 1.f : 0.f) << c.toggle;
      // Stored at once: the record in the store says the same.
      auto stored = nlohmann::json::parse(store.GetString("SettingData"));
      RecordReader reader(stored);
      EXPECT_EQ((SettingData::FromJson(reader).*c.get)(), now) << c.toggle;
      auto events = Events(c.event);
      // The list covers the whole run, so exactly one event per tap gives 1 and then 2.
      ASSERT_EQ(events.size(), size_t(flip + 1)) << c.event;
      EXPECT_EQ(IntParam(events.back(), "value"), now ? 1 : 0) << c.event;
    }
  }
}

TEST_F(Game, VibrationSwitchedOnGivesOnePulse) {
  ASSERT_TRUE(Tap("UIGame_BtnSetting"));
  ASSERT_FALSE(Settings().Vibration());  // off on a fresh install
  ASSERT_TRUE(Tap("PopupSetting_Vibration"));
  EXPECT_EQ(f->run.haptics.pulses(), 1);
  ASSERT_TRUE(Tap("PopupSetting_Vibration"));  // off: no pulse
  // The counter never goes back, so still 1 means that switching off added nothing.
  EXPECT_EQ(f->run.haptics.pulses(), 1);
}

TEST_F(Game, MusicOffSilencesAtOnceAndSurvivesARestart) {
  AudioController* audio = AudioController::Instance();
  ASSERT_NE(audio, nullptr);
  ASSERT_TRUE(audio->IsMusicPlaying());
  ASSERT_TRUE(Tap("UIGame_BtnSetting"));
  ASSERT_TRUE(Tap("PopupSetting_Music"));
  EXPECT_FALSE(audio->IsMusicPlaying());
  EXPECT_FALSE(Settings().Music());

  // Ends the first run but keeps the store. The audio pointer taken above belongs to that run, so
  // the controller is looked up again below.
  f.reset();
  Start();
  EXPECT_FALSE(Settings().Music());
  ASSERT_NE(AudioController::Instance(), nullptr);
  EXPECT_FALSE(AudioController::Instance()->IsMusicPlaying());
  f->Popups().HideAll();  // what a second start offers (the offline earnings) is not this test's
  auto opened = f->run.Tap("UIGame_BtnSetting");
  ASSERT_TRUE(opened.value("ok", false)) << opened.dump();
  EXPECT_TRUE(Find("PopupSetting_Music")->GetComponent<fc::Toggle>()->isOn());
  ASSERT_TRUE(Tap("PopupSetting_Music"));  // and back on: the music starts again
  EXPECT_TRUE(AudioController::Instance()->IsMusicPlaying());
}

TEST_F(Game, PrivacyPolicyButtonOpensThePolicy) {
  ASSERT_TRUE(Tap("UIGame_BtnSetting"));
  // Despite its name, this button in the settings popup opens the policy link, and the popup stays
  // open behind it.
  ASSERT_TRUE(Tap("PopupSetting_BtnRate"));
  ASSERT_FALSE(f->run.urlOpener.opened().empty());
  EXPECT_EQ(f->run.urlOpener.opened().back(), ISCONST::Get().General.LinkPolicy);
  EXPECT_TRUE(f->Shown("PopupSetting"));
}

struct Rate : Game {
  // Shows the popup directly instead of through a button. This already logs one rate_show, which
  // later counts must include. The pointer is good only as long as the run lives.
  void SetUp() override {
    Game::SetUp();
    popup = f->Popups().PopupRate.Get();
    popup->Show();
    f->run.Frames(1);
  }
  // Counts the lit stars without telling which they are, so a test that cares about the place
  // checks the star itself.
  int Lit() {
    int n = 0;
    for (auto& s : popup->Box5Star->ArrStar) n += s->IsLit() ? 1 : 0;
    return n;
  }
  PopupRate* popup = nullptr;
};

TEST_F(Rate, StarsLightFromTheFirstUpToTheTappedOne) {
  EXPECT_EQ(Lit(), 0);
  ASSERT_TRUE(Tap("PopupRate_Star3"));
  EXPECT_EQ(Lit(), 3);
  EXPECT_EQ(popup->Box5Star->GetNumStar(), 3);
  EXPECT_TRUE(f->run.log().Contains("Star Change: 3"));
  // A lower star after a higher one must put out those above it: from three lit to one.
  ASSERT_TRUE(Tap("PopupRate_Star1"));
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(popup->Box5Star->GetNumStar(), 1);
  EXPECT_TRUE(popup->Box5Star->ArrStar[0]->IsLit());
  // The array counts from 0 and the stars from 1, so StarID is also the rating that a tap gives.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(popup->Box5Star->ArrStar[i]->StarID, i + 1);
}

TEST_F(Rate, ReopeningClearsTheStarsAndLogsTheShow) {
  ASSERT_TRUE(Tap("PopupRate_Star5"));
  f->Popups().HideAll();
  // A level other than the starting one shows that the event takes the level at the time of the
  // show, and 7 is logged as stored, with no 1 added.
  f->run.Data().UserData->SetCurrentLevel(7);
  popup->Show();
  EXPECT_EQ(Lit(), 0);
  EXPECT_EQ(popup->Box5Star->GetNumStar(), 0);
  auto shows = Events("rate_show");
  // One show from SetUp and one from this test.
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(IntParam(shows.back(), "rate_position"), 7);
}

TEST_F(Rate, SubmitStoresTheRatingAndOpensTheStoreWhateverTheStars) {
  // With 0 no star is tapped, and submitting must work all the same.
  for (int stars : {0, 3}) {
    f->Popups().HideAll();
    popup->Show();
    if (stars) {
      ASSERT_TRUE(Tap("PopupRate_Star" + std::to_string(stars)));
    }
    // Links pile up over both passes, so the count is taken before the tap and must grow by
    // exactly one.
    const size_t opened = f->run.urlOpener.opened().size();
    ASSERT_TRUE(Tap("PopupRate_BtnRate"));
    EXPECT_TRUE(Settings().HasRate());
    // Searches the raw text, so it relies on the record being written with no space after the
    // colon.
    EXPECT_NE(store.GetString("SettingData").find("\"HasRate\":true"), std::string::npos);
    ASSERT_EQ(f->run.urlOpener.opened().size(), opened + 1);
    EXPECT_EQ(f->run.urlOpener.opened().back(), f->run.Main()->StoreUrl());
    EXPECT_EQ(IntParam(Events("rate_submit").back(), "rate_star"), stars);
    EXPECT_FALSE(f->Shown("PopupRate"));
  }
}

TEST_F(Rate, CloseIsNotNowAndKeepsOffering) {
  ASSERT_TRUE(Tap("PopupRate_Star4"));
  ASSERT_TRUE(Tap("PopupRate_BtnClose"));
  EXPECT_EQ(Events("rate_not_now").size(), 1u);
  // Only a submit sets HasRate; closing leaves it false even with stars chosen.
  EXPECT_FALSE(Settings().HasRate());
  EXPECT_FALSE(f->Shown("PopupRate"));
}

TEST_F(Game, UpdatePopupAtHudStartOnlyAboveVersionOne) {
  EXPECT_FALSE(f->Shown("PopupUpdateNewVersion"));  // the shipped value is 1
  // The fixture's game is dropped first, so that the second game runs alone, on an empty store of
  // its own.
  f.reset();
  fc::MemoryStore fresh;
  FlowRun run(fresh);
  // The version is raised in the callback, during the start, because the popup is decided when the
  // HUD starts; setting it afterwards would be too late.
  run.StartFlow(60, [] { ConfigGame::Get().LastestVersionCode = 2; });
  ASSERT_TRUE(run.Shown("PopupUpdateNewVersion"));
  ASSERT_TRUE(run.run.Tap("PopupUpdateNewVersion_BtnUpdate").value("ok", false));
  ASSERT_EQ(run.run.urlOpener.opened().size(), 1u);
  EXPECT_EQ(run.run.urlOpener.opened().back(), run.run.Main()->StoreUrl());
  EXPECT_TRUE(run.Shown("PopupUpdateNewVersion"));  // it stays
}

TEST_F(Game, NoInternetOkChecksAgain) {
  ConfigGame::Get().LevelStartCheckInternet = 1;
  ConfigGame::Get().CheckOnlyInternetReachAbility = true;
  f->run.reachability.Set(fc::NetworkReachability::NotReachable);
  f->Popups().PopupNoInternet->Show();
  // The flag follows the popup: set while it is shown and cleared once a check succeeds.
  ASSERT_TRUE(GameInfo::Get().IsPopupNoInternetShow);
  ASSERT_TRUE(Tap("PopupNoInternet_BtnOk"));
  // Still offline: the check shows it again at once.
  EXPECT_TRUE(f->Shown("PopupNoInternet"));
  EXPECT_TRUE(GameInfo::Get().IsPopupNoInternetShow);
  // Only the reachability changes between the two taps, so it alone decides whether the popup
  // returns.
  f->run.reachability.Set(fc::NetworkReachability::ReachableViaLocalArea);
  ASSERT_TRUE(Tap("PopupNoInternet_BtnOk"));
  EXPECT_FALSE(f->Shown("PopupNoInternet"));
  EXPECT_FALSE(GameInfo::Get().IsPopupNoInternetShow);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST(ConsentAnswers, EitherAnswerResumesTimeAndIsStoredForGood) {
  for (bool accept : {true, false}) {
    // Each answer gets a new store, because the first one is saved and the question would not be
    // open in a second pass.
    fc::MemoryStore store;
    ShellRun run(store);
    MainController& main = run.StartLoading();
    run.Frames(2);
    // Game time stands still while the question waits for an answer.
    ASSERT_EQ(fc::Time::timeScale(), 0.f) << accept;
    ASSERT_TRUE(run.Tap("PopupGDPR_BtnPrivacyPolicy").value("ok", false));
    run.Seconds(2);
    EXPECT_EQ(fc::Time::timeScale(), 0.f) << "the policy is no answer";
    ASSERT_TRUE(
        run.Tap(accept ? "PopupGDPR_BtnAccpet" : "PopupGDPR_BtnDecline").value("ok", false));
    EXPECT_EQ(fc::Time::timeScale(), 1.f) << accept;
    EXPECT_EQ(run.Data().UserData->IsAcceptGDPR(), accept);
    // A refusal leaves IsAcceptGDPR false, so this second value is what tells a player who
    // declined from one who has not answered.
    EXPECT_FALSE(run.Data().UserData->WaitAcceptGDPR());
    EXPECT_FALSE(fc::GameObject::Find("PopupGDPR")) << "hidden";
    int logged = 0;
    for (const auto& e : main.AnalyticController->delivered())
      logged += e.name == "general_accept_gdpr" ? 1 : 0;
    // Accepting is logged once; declining is stored but sends no such event.
    EXPECT_EQ(logged, accept ? 1 : 0);
  }
}

}  // namespace
}  // namespace game::test
