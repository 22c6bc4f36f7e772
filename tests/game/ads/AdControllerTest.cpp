/*
 * Drives the ad pacing controller against a simulated ad network and checks when ads show, which
 * callbacks run and what gets reported. Two kinds of time are in play: running frames loads ads
 * and runs down their countdowns, while the wall clock that pacing compares moves only through
 * AdvanceSeconds. The usual order is to set the configuration, initialize and load, advance the
 * clock, ask for an ad, outlast its countdown and close it. The last test runs the controller
 * inside the game shell instead, because a rewarded ad that is not ready involves the popup, the
 * HUD button and the internet check.
 */
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "src/ads/AdController.h"
#include "src/ads/ButtonAd.h"
#include "src/ads/IronSourceController.h"
#include "src/data/ConfigGame.h"
#include "src/shell/PopupAlert.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

using fc::platform::AdKind;
using Calls = std::vector<std::string>;

// The pacing controller with its adapter over the house network. The clock stands still unless
// a test moves it, so the intervals are measured exactly.
class AdControllerTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    UseSettings(R"({"interstitial": {"countdown": 1}, "rewarded": {"countdown": 2},
                    "openAd": {"countdown": 1}})");
    // With this off, world_.Seconds() runs frames without moving fc::Clock, so a test can wait for
    // a load or a countdown and still land exactly on an interval's edge.
    world_.clock().followFrames = false;
    // A start level of 0 lets level 0 through, leaving the two waits as the only pacing limits;
    // FirstInterstitialTest raises it before initializing.
    ISCONST::Get().RemoteConfig.LevelStartForShowInterAd = 0;
    ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd = 30;
    ISCONST::Get().RemoteConfig.WaitTimeAfterShowVideoAd = 20;
    ads_ = fc::GameObject::Create("AdController")->AddComponent<AdController>();
    world_.Frames(1);
  }
  // Started, with an interstitial and a rewarded ad loaded.
  void InitAndLoad() {
    // Kept out of SetUp so that a test can still change settings or flags before the controller
    // starts. The second of frames lets the loads finish and adds nothing to the pacing intervals.
    ads_->InitAds();
    world_.Seconds(1);
  }
  fc::platform::HouseAdNetwork& Net() { return house_->network(); }
  int InterShows() { return Net().counters(AdKind::Interstitial).shows; }
  // Asks for an interstitial; true when the continuation waits for one on screen.
  bool AskForInterstitial() {
    // Reset on each call, since a continuation that ran at an earlier close left it true. If no ad
    // shows, the lambda runs inside ShowFullAdsWithMinDelay and the result is false; if one shows,
    // the lambda runs at the close, after this function has returned true.
    ranNow_ = false;
    ads_->ShowFullAdsWithMinDelay([this] {
      ranNow_ = true;
      ++continuations_;
    });
    return !ranNow_;
  }
  void CloseInterstitial() {
    // Outlasts the one-second countdown set in SetUp. The ASSERT leaves only this helper when it
    // fails, so the calling test records the failure and carries on.
    world_.Seconds(1.1);
    ASSERT_TRUE(CloseAd());
    world_.Frames(1);
  }
  // Needs a rewarded ad already loaded. The 2.1 seconds outlast the two-second countdown, so the
  // reward is due before the close.
  void WatchRewarded() {
    ads_->ShowRewardAds([this] { ++paid_; });
    world_.Seconds(2.1);
    ASSERT_TRUE(CloseAd());
    world_.Frames(1);
  }

  AdController* ads_ = nullptr;
  bool ranNow_ = false;
  int continuations_ = 0;
  int paid_ = 0;
};

struct PacingCase {
  int level;
  double secondsAfterStart;
  bool shows;
};
// GoogleTest finds this by argument lookup and prints it for the parameter of a failing case, in
// place of raw bytes.
void PrintTo(const PacingCase& c, std::ostream* os) {
  *os << "level " << c.level << " at " << c.secondsAfterStart << " s";
}

class FirstInterstitialTest : public AdControllerTest,
                              public ::testing::WithParamInterface<PacingCase> {};

// The start level is 2 and the wait 30 seconds, counted from the start because no ad has closed
// yet. Level 2 at 30 s is refused, as 30 is not more than 30, and the continuation runs at once.
// At 30.5 s the ad shows and the continuation count stays 0 until the close.
TEST_P(FirstInterstitialTest, NeedsTheLevelAndStrictlyMoreThanTheIntervalSinceStart) {
  const PacingCase c = GetParam();
  ISCONST::Get().RemoteConfig.LevelStartForShowInterAd = 2;
  DataManager::Instance().UserData->SetCurrentLevel(c.level);
  InitAndLoad();
  world_.clock().AdvanceSeconds(c.secondsAfterStart);
  EXPECT_EQ(AskForInterstitial(), c.shows);
  EXPECT_EQ(Net().fullScreenShown(), c.shows);
  EXPECT_EQ(continuations_, c.shows ? 0 : 1);
  if (!c.shows) return;
  CloseInterstitial();
  EXPECT_EQ(continuations_, 1);  // once, at the close
  // Exact equality holds because the clock stood still through the countdown and the close.
  EXPECT_EQ(ads_->lastTimeShowAds(), fc::Clock::Now());
}

// The first two cases pass the time limit but miss the level; the next two sit on either side of
// the 30-second edge, the half second proving that fractions count.
INSTANTIATE_TEST_SUITE_P(Pacing, FirstInterstitialTest,
                         ::testing::Values(PacingCase{0, 31, false}, PacingCase{1, 31, false},
                                           PacingCase{2, 30, false}, PacingCase{2, 30.5, true},
                                           PacingCase{2, 31, true}, PacingCase{5, 31, true}));

// The close is stamped 31 s after the start. At 61 s exactly 30 have passed and the ad is refused;
// at 62 s, 31 have passed and it shows.
TEST_F(AdControllerTest, TheNextInterstitialWaitsStrictlyMoreThanTheIntervalAfterTheLastClose) {
  InitAndLoad();
  world_.clock().AdvanceSeconds(31);
  ASSERT_TRUE(AskForInterstitial());
  CloseInterstitial();
  world_.Seconds(1);  // the next one loads
  world_.clock().AdvanceSeconds(30);
  EXPECT_FALSE(AskForInterstitial());
  EXPECT_EQ(InterShows(), 1);
  world_.clock().AdvanceSeconds(1);
  EXPECT_TRUE(AskForInterstitial());
  EXPECT_EQ(InterShows(), 2);
}

// The payout is stamped at 40 s. At 60 s the 30-second wait from the start is long over, but 20 s
// since the payout is not more than 20; at 61 s the ad shows.
TEST_F(AdControllerTest, ARewardedPayoutHoldsInterstitialsBackForItsOwnInterval) {
  InitAndLoad();
  world_.clock().AdvanceSeconds(40);
  WatchRewarded();
  ASSERT_EQ(paid_, 1);
  EXPECT_EQ(ads_->lastTimeShowVideoAds(), fc::Clock::Now());
  world_.clock().AdvanceSeconds(20);  // the interstitial interval passed long ago
  EXPECT_FALSE(AskForInterstitial());
  EXPECT_EQ(InterShows(), 0);
  world_.clock().AdvanceSeconds(1);
  EXPECT_TRUE(AskForInterstitial());
}

TEST_F(AdControllerTest, ADueInterstitialNotLoadedAsksForOneLoadAndDoesNotHoldTheCaller) {
  UseSettings(R"({"interstitial": {"fill": false}})");
  InitAndLoad();
  world_.clock().AdvanceSeconds(31);
  // Taken after the initial loading, so the check below counts only the load that the refused
  // request triggers.
  const int loads = Net().counters(AdKind::Interstitial).loads;
  EXPECT_FALSE(AskForInterstitial());
  EXPECT_EQ(continuations_, 1);
  EXPECT_EQ(Net().counters(AdKind::Interstitial).loads, loads + 1);
  EXPECT_TRUE(world_.log().Contains("==> Show Full Ads Delay"));
  EXPECT_EQ(ads_->lastTimeShowAds(), fc::DateTime::MinValue());  // the interval is not reset
}

// The two callbacks differ on purpose: an interstitial's continuation is the game's next step and
// must run even without an ad, while a reward must not be granted.
TEST_F(AdControllerTest, DisabledAdsRunTheContinuationAndPayNothing) {
  ConfigGame::Get().EnableAds = false;
  ads_->InitAds();
  world_.Seconds(1);
  world_.clock().AdvanceSeconds(31);
  EXPECT_FALSE(AskForInterstitial());
  ads_->ShowRewardAds([this] { ++paid_; });
  EXPECT_EQ(paid_, 0);
  EXPECT_EQ(Net().counters(AdKind::Interstitial).loads, 0);
  EXPECT_FALSE(ads_->initialized());
}

// A second initialization must not subscribe again, or one close would run its reaction twice. The
// log and load counts show that the open-ad side also starts once.
TEST_F(AdControllerTest, InitAdsTwiceReactsOnceToAnInterstitialsClose) {
  ads_->InitAds();
  ads_->InitAds();
  world_.Seconds(1);
  world_.clock().AdvanceSeconds(31);
  ASSERT_TRUE(AskForInterstitial());
  CloseInterstitial();
  EXPECT_EQ(continuations_, 1);
  EXPECT_EQ(LogCount("Ad Inter Close Callback"), 1);
  EXPECT_EQ(LogCount("[Google ads] Initialization complete. Status:"), 1);
  EXPECT_EQ(Net().counters(AdKind::OpenAd).loads, 1);
}

TEST_F(AdControllerTest, TheRewardIsPaidOnlyWhenTheCountdownEnds) {
  InitAndLoad();
  ads_->ShowRewardAds([this] { ++paid_; });
  EXPECT_TRUE(GameInfo::Get().IsPauseByShowOtherAds);
  // At 1.5 s of the two-second countdown nothing is paid; at 2.1 s the reward has been paid with
  // the ad still open, and closing it must not pay again.
  world_.Seconds(1.5);
  EXPECT_EQ(paid_, 0);
  world_.Seconds(0.6);
  EXPECT_EQ(paid_, 1);
  ASSERT_TRUE(CloseAd());
  world_.Frames(1);
  EXPECT_EQ(paid_, 1);
  EXPECT_TRUE(world_.log().Contains("=== Show reward ads. Ad loaded status: True"));
  EXPECT_TRUE(world_.log().Contains(" -- Show Reward Video Ads -- "));
}

TEST_F(AdControllerTest, ARewardedAdClosedEarlyPaysNothingAndLeavesNoTrace) {
  InitAndLoad();
  ads_->ShowRewardAds([this] { ++paid_; });
  world_.Seconds(0.5);
  ASSERT_TRUE(CloseAd());
  // Runs well past the two-second countdown, to show that closing at 0.5 s cancels the payout and
  // does not merely delay it.
  world_.Seconds(3);
  EXPECT_EQ(paid_, 0);
  EXPECT_EQ(ads_->lastTimeShowVideoAds(), fc::DateTime::MinValue());
}

TEST_F(AdControllerTest, SkipRewardPaysAtOnceWithoutAnAd) {
  ISCONST::Get().Debugging.EnableSkipReward = true;
  InitAndLoad();
  ads_->ShowRewardAds([this] { ++paid_; });
  EXPECT_EQ(paid_, 1);
  EXPECT_FALSE(Net().fullScreenShown());
  EXPECT_FALSE(world_.log().Contains("=== Show reward ads."));
  // No ad was watched, so the rewarded interval that holds interstitials back does not start.
  EXPECT_EQ(ads_->lastTimeShowVideoAds(), fc::DateTime::MinValue());
}

TEST_F(AdControllerTest, TheBannerHidesUnderAnAppOpenAdAndComesBackOneSecondAfterItsClose) {
  InitAndLoad();
  ads_->LoadBannerBotWhenLoadSceneGameDone();
  world_.Seconds(1);
  ASSERT_TRUE(Net().bannerShown());
  EXPECT_EQ(std::count(analytics_.calls.begin(), analytics_.calls.end(), "event:ad_banner_show"),
            1);
  // Empties the recorded calls so that the comparison after the close sees only what the app-open
  // ad produced.
  analytics_.Take();

  // A pause followed by a resume stands for leaving the app and coming back; the resume is what
  // brings up the app-open ad.
  world_.engine().SetPaused(true);
  world_.engine().SetPaused(false);
  world_.Frames(2);
  ASSERT_TRUE(Net().fullScreenShown());
  EXPECT_FALSE(Net().bannerShown());
  EXPECT_TRUE(world_.log().Contains("Pause Game: False False"));
  EXPECT_TRUE(world_.log().Contains("APP OPEN SHOW AD IF AVAILABLE <--"));
  world_.Seconds(1.1);
  ASSERT_TRUE(CloseAd());
  world_.Frames(1);
  // The impression's revenue came first, then the close.
  EXPECT_EQ(analytics_.Take(), (Calls{"firebase:paid_ad_impression", "appOpenShow:true"}));
  // With the frame run after the close this makes 58, just short of a second at 60 frames a
  // second; three more make 61, past the delay.
  world_.Frames(57);
  EXPECT_FALSE(Net().bannerShown());
  world_.Frames(3);
  EXPECT_TRUE(Net().bannerShown());
}

TEST_F(AdControllerTest, TheBannerStepsAsideForTheGamesOwnFullScreenAds) {
  InitAndLoad();
  ads_->LoadBannerBotWhenLoadSceneGameDone();
  world_.Seconds(1);
  ads_->ShowRewardAds([this] { ++paid_; });
  world_.Frames(2);
  EXPECT_FALSE(Net().bannerShown());
  world_.Seconds(2.1);
  ASSERT_TRUE(CloseAd());
  world_.Seconds(1.1);
  EXPECT_TRUE(Net().bannerShown());
}

// Showing the game's own ad sets IsPauseByShowOtherAds, and the next resume uses it up instead of
// showing an app-open ad. The flag covers one resume only, so the second pause and resume, after
// the close, does show one.
TEST_F(AdControllerTest, AResumeAfterTheGamesOwnAdShowsNoAppOpenAd) {
  InitAndLoad();
  world_.clock().AdvanceSeconds(31);
  ASSERT_TRUE(AskForInterstitial());
  ASSERT_TRUE(GameInfo::Get().IsPauseByShowOtherAds);
  world_.engine().SetPaused(true);  // the ad took the app to the background
  world_.engine().SetPaused(false);
  world_.Frames(2);
  EXPECT_TRUE(world_.log().Contains("Pause Game: False True"));
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);
  EXPECT_EQ(Net().counters(AdKind::OpenAd).shows, 0);
  CloseInterstitial();

  world_.engine().SetPaused(true);  // the player switched apps
  world_.engine().SetPaused(false);
  world_.Frames(2);
  EXPECT_EQ(Net().counters(AdKind::OpenAd).shows, 1);
}

TEST_F(AdControllerTest, OpenAdRevenueIsDividedInSinglePrecisionInBothReports) {
  const int64_t micros = 123456789;
  const double expected = static_cast<double>(static_cast<float>(micros) / 1000000.0f);
  // Guards the choice of input: a float cannot hold 123456789 and rounds it to 123456792, so the
  // quotient differs from the double one and the exact comparisons below can tell the two apart.
  ASSERT_NE(expected, 123.456789);
  ads_->HandleOnPaidOpenAd({micros, fc::platform::AdPrecision::Precise, "EUR"});
  ASSERT_EQ(attribution_.calls.size(), 1u);
  const auto& call = attribution_.calls[0];
  EXPECT_EQ(call.network, MediationNetwork::GoogleAdMob);
  EXPECT_EQ(call.mediation, "Unknown");
  EXPECT_EQ(call.adType, "OpenAd");
  EXPECT_EQ(call.value, expected);
  EXPECT_EQ(call.currency, "EUR");
  EXPECT_EQ(analytics_.Take(), Calls{"firebase:paid_ad_impression"});
  const auto& p = analytics_.lastParameters;
  // Must stop the test on a mismatch, since the loop below indexes p by the positions in want; the
  // order of the parameters is checked too.
  ASSERT_EQ(p.size(), 6u);
  const std::vector<std::pair<std::string, AnalyticValue>> want = {
      {"valuemicros", micros},
      {"currency", std::string("EUR")},
      {"precision", std::string("Precise")},
      {"adunitid", std::string("test-open-1")},
      {"network", std::string("Unknown")},
      {"value", expected}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(p[i].name, want[i].first);
    EXPECT_EQ(p[i].value, want[i].second) << p[i].name;
  }
  EXPECT_TRUE(world_.log().Contains(
      "HandleAdPaidEvent OpenAd received with ad value (in micros):123456789, precision: Precise, "
      "currency:EUR from ad network adapter Unknown"));
}

// Attribution is reported before analytics, so its failure leaves analytics without a call. The
// error goes to the log and the crash reporter and does not reach the caller.
TEST_F(AdControllerTest, AFailingRevenueReportIsLoggedAndSwallowed) {
  attribution_.fail = true;
  ads_->HandleOnPaidOpenAd({1000, fc::platform::AdPrecision::Estimated, "USD"});
  EXPECT_TRUE(world_.log().Contains("HandleAdPaidEvent OpenAd failed: attribution is down"));
  EXPECT_EQ(crash_.errors.size(), 1u);
  EXPECT_TRUE(analytics_.calls.empty());
}

// The not-ready path needs the shell around the controller: its alert popup, the HUD holding
// the pressed button, and the internet check.
class AdControllerShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<ShellRun>(store_);
    house_ = std::make_unique<fc::platform::HouseAds>(fc::platform::HouseAdSettings::FromJson(
        nlohmann::json::parse(R"({"rewarded": {"fill": false}})")));
    // Hands over plain pointers into crash_ and house_, so both must outlive the shell that uses
    // them.
    AdServices::Use({&house_->mediation(), &house_->openAds(), &crash_, house_.get()});
  }
  // Ends the shell while the store, the crash reporter and the ad network are still alive.
  void TearDown() override { run_.reset(); }

  fc::MemoryStore store_;
  FakeCrashReporter crash_;
  std::unique_ptr<fc::platform::HouseAds> house_;
  std::unique_ptr<ShellRun> run_;
};

TEST_F(AdControllerShellTest, NoRewardedAdReadyAlertsOnceAndReturnsTheButtonAfterItsDelay) {
  run_->Data().UserData->SetWaitAcceptGDPR(false);
  MainController& main = run_->StartLoading();
  ASSERT_TRUE(main.AdController);
  auto* hud = run_->AddHud();
  fc::GameObject* buttonObject = fc::GameObject::Create("BtnAd");
  // Keeps the button across scene changes, so the HUD's reference stays valid while the frames
  // run.
  fc::GameObject::DontDestroyOnLoad(buttonObject);
  fc::Ref<ButtonAd> button(buttonObject->AddComponent<ButtonAd>());
  hud->buttonAdsTrigger = button;
  run_->Frames(2);
  EXPECT_TRUE(main.AdController->initialized());
  // A base count, so that checks made during loading cannot satisfy the comparison after the
  // request.
  const int checks = run_->reachability.calls();
  int paid = 0;
  main.AdController->ShowRewardAds([&] { ++paid; });
  EXPECT_TRUE(button->isLoading());
  ASSERT_TRUE(main.Popup->PopupAlert);
  EXPECT_TRUE(main.Popup->PopupAlert->gameObject()->activeSelf());
  ASSERT_TRUE(main.Popup->PopupAlert->DescText);
  EXPECT_EQ(main.Popup->PopupAlert->DescText->text, PopupAlert::kAdsNotReady);
  EXPECT_GT(run_->reachability.calls(), checks);
  EXPECT_TRUE(run_->log().Contains("=== Show reward ads. Ad loaded status: False"));
  // Brackets the button's delay: still loading after 14 frames, back after 16.
  run_->Frames(14);
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isLoading());
  run_->Frames(2);
  EXPECT_FALSE(button->isLoading());

  EXPECT_EQ(paid, 0);
}

}  // namespace
}  // namespace game::test
