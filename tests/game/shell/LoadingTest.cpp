// The loading screen's gate: "Game" takes over only once the load is at its held-back point,
// the remote configuration is fetched, and an app-open ad was shown or 7 s have passed (on the
// first play no ad is waited for); and the consent asked at the first loading.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/audio/PopupGDPR.h"
#include "src/services/AnalyticController.h"
#include "src/shell/LoadingController.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

using fc::platform::DependencyStatus;

LoadingController* Loading() {
  auto* canvas = fc::GameObject::Find("LoadingCanvas");
  return canvas ? canvas->GetComponent<LoadingController>() : nullptr;
}

TEST(LoadingLabel, FormatsWholePercentsWithGrouping) {
  struct Case {
    double percent;
    const char* text;
  } cases[] = {{0, "0%"},      {16.666, "17%"}, {50.4, "50%"},
               {99.5, "100%"}, {100, "100%"},   {1234.4, "1,234%"}};
  for (const auto& c : cases) EXPECT_EQ(LoadingController::FormatProgress(c.percent), c.text);
}

// A player who has played before: no consent pending, and an app-open ad may be waited for.
void ReturningPlayer(ShellRun& run) {
  run.Data().UserData->SetWaitAcceptGDPR(false);
  run.Data().UserData->SetIsFirstTimePlaying(false);
}

TEST(LoadingGate, FirstPlayWaitsOnlyForTheFetch) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.Data().UserData->SetWaitAcceptGDPR(false);
  auto* ads = new FakeOpenAds;
  AppOpenAdManager::SetInstance(std::unique_ptr<AppOpenAdManager>(ads));
  run.appServices.answer.reset();  // the fetch does not finish
  run.StartLoading();
  run.Seconds(20);
  ASSERT_TRUE(run.SceneLoaded("Loading"));
  EXPECT_FALSE(run.SceneLoaded("Game"));
  // Held at the full bar while the fetch takes.
  LoadingController* loading = Loading();
  ASSERT_NE(loading, nullptr);
  EXPECT_FLOAT_EQ(loading->sliderBar->value(), 1.f);
  EXPECT_EQ(loading->loadingText->text, "100%");
  EXPECT_EQ(ads->shows, 0);  // never shown on the first play

  run.appServices.answer = DependencyStatus::Available;  // the fetch completes
  run.Seconds(0.5);
  EXPECT_TRUE(run.SceneLoaded("Game"));
  EXPECT_FALSE(run.SceneLoaded("Loading"));
  EXPECT_EQ(ads->shows, 0);
  EXPECT_NE(run.Main(), nullptr);  // the main controller lives on
}

TEST(LoadingGate, LaterPlaysWaitSevenSecondsForAnAppOpenAd) {
  fc::MemoryStore store;
  ShellRun run(store);
  ReturningPlayer(run);
  run.StartLoading();
  run.Seconds(6.8);
  EXPECT_FALSE(run.SceneLoaded("Game"));
  LoadingController* loading = Loading();
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(loading->isTimeOut());
  run.Seconds(0.5);
  EXPECT_TRUE(run.SceneLoaded("Game"));
}

TEST(LoadingGate, AnAppOpenAdShownReleasesTheGateAtOnce) {
  fc::MemoryStore store;
  ShellRun run(store);
  ReturningPlayer(run);
  auto* ads = new FakeOpenAds;
  AppOpenAdManager::SetInstance(std::unique_ptr<AppOpenAdManager>(ads));
  run.StartLoading();
  run.Seconds(1);
  EXPECT_EQ(ads->shows, 1);  // shown once in this loading
  EXPECT_TRUE(run.SceneLoaded("Game"));
}

TEST(LoadingGate, TheLoadItselfHoldsUntilItReachesItsPoint) {
  fc::MemoryStore store;
  ShellRun run(store);
  run.Data().UserData->SetWaitAcceptGDPR(false);
  run.engine().scenes().loadFrames = 600;  // ten seconds of loading
  run.StartLoading();
  run.Seconds(5);
  EXPECT_FALSE(run.SceneLoaded("Game"));
  const std::string label = Loading()->loadingText->text;
  EXPECT_NE(label, "100%");
  EXPECT_NE(label, "0%");
  run.Seconds(5.5);
  EXPECT_TRUE(run.SceneLoaded("Game"));
  EXPECT_GT(GameInfo::Get().TimeLoadingStart, fc::DateTime::MinValue());
}

TEST(Consent, AskedAtTheFirstLoadingWithGameTimeStopped) {
  fc::MemoryStore store;
  ShellRun run(store);
  MainController& main = run.StartLoading();  // a new player: consent pending, setting on
  run.Frames(2);
  auto* gdpr = fc::GameObject::Find("PopupGDPR");
  ASSERT_NE(gdpr, nullptr);
  EXPECT_EQ(fc::Time::timeScale(), 0.f);
  run.Seconds(10);
  EXPECT_FALSE(run.SceneLoaded("Game"));  // loading waits for the answer

  EXPECT_TRUE(run.Tap("PopupGDPR_BtnPrivacyPolicy").value("ok", false));
  EXPECT_EQ(fc::Time::timeScale(), 0.f);  // the policy does not answer
  EXPECT_EQ(run.urlOpener.opened().back(), ISCONST::Get().General.LinkPolicy);

  EXPECT_TRUE(run.Tap("PopupGDPR_BtnAccpet").value("ok", false));
  EXPECT_EQ(fc::Time::timeScale(), 1.f);
  EXPECT_TRUE(run.Data().UserData->IsAcceptGDPR());
  EXPECT_FALSE(run.Data().UserData->WaitAcceptGDPR());
  bool logged = false;
  for (const auto& e : main.AnalyticController->delivered())
    logged |= e.name == "general_accept_gdpr";
  EXPECT_TRUE(logged);
  run.Seconds(1);
  EXPECT_TRUE(run.SceneLoaded("Game"));
}

TEST(Consent, NotAskedWhenTheSettingIsOff) {
  fc::MemoryStore store;
  ShellRun run(store);
  ISSettings settings = ISSettings::Get();
  settings.RemoteConfig.EnableGDPR = false;
  run.Load("Loading");
  auto* manager = fc::GameObject::Find("MainController")->GetComponent<IntegrationSettingManager>();
  manager->settings = &settings;
  run.Frames(2);
  EXPECT_FALSE(fc::GameObject::Find("PopupGDPR"));
  EXPECT_FALSE(run.Data().UserData->WaitAcceptGDPR());
  EXPECT_EQ(fc::Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace game::test
