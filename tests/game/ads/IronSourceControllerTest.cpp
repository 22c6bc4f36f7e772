/*
 * Checks IronSourceController from both sides: the calls it makes to a mediation service and its
 * reactions to that service's events. Tests about timing, countdowns and closing run on the house
 * network, where frames have to pass before ads fill, open and close. Tests about exact calls or
 * rare events use RecordingMediation, whose stored listener they call directly. The effects are
 * read from the pause flag in GameInfo, the saved view counters, the callbacks and the fake sinks.
 * On either service Init has to run before events can reach the controller.
 */
#include "src/ads/IronSourceController.h"
#include "src/audio/AudioController.h"
#include "tests/game/ads/AdsFixture.h"

namespace game::test {
namespace {

using fc::platform::AdError;
using fc::platform::AdKind;
using fc::platform::AdMediationListener;
using fc::platform::AdUnit;
using fc::platform::BannerPosition;
using fc::platform::BannerSize;
using fc::platform::ImpressionData;
using Calls = std::vector<std::string>;

// A mediation service that writes down every call and lets the test raise its events.
class RecordingMediation : public fc::platform::AdMediationService {
 public:
  Calls calls;
  // Holds the listener added last. Tests raise service events by calling it, so it stays null
  // until the controller's Init has run.
  AdMediationListener* listener = nullptr;
  // The two readiness answers are plain switches. A test sets one before asking for a show, since
  // the controller turns down a request when the service is not ready.
  bool interstitialReady = false;
  bool rewardedAvailable = false;

  void ShouldTrackNetworkState(bool t) override {
    calls.push_back(std::string("track:") + (t ? "true" : "false"));
  }
  void SetMetaData(const std::string& k, const std::string& v) override {
    calls.push_back("meta:" + k + "=" + v);
  }
  void Init(const std::string& key, const std::vector<AdUnit>& units) override {
    // One string per Init call, with each unit added as " kind=id". Three separate calls with one
    // unit each therefore leave three entries, not one.
    std::string c = "init:" + key;
    for (const auto& u : units)
      c += std::string(" ") + fc::platform::AdKindName(u.kind) + "=" + u.id;
    calls.push_back(c);
  }
  void ValidateIntegration() override { calls.push_back("validate"); }
  void LoadInterstitial() override { calls.push_back("loadInterstitial"); }
  bool IsInterstitialReady() const override { return interstitialReady; }
  void ShowInterstitial(const std::string& p) override { calls.push_back("showInterstitial:" + p); }
  bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
  void ShowRewardedVideo(const std::string&) override { calls.push_back("showRewarded"); }
  void LoadBanner(BannerSize, BannerPosition position) override {
    calls.push_back(std::string("loadBanner:smart,") +
                    (position == BannerPosition::Bottom ? "bottom" : "top"));
  }
  void DisplayBanner() override { calls.push_back("displayBanner"); }
  void HideBanner() override { calls.push_back("hideBanner"); }
  void OnApplicationPause(bool p) override {
    calls.push_back(std::string("pause:") + (p ? "true" : "false"));
  }
  void AddListener(AdMediationListener* l) override {
    calls.push_back("addListener");
    listener = l;
  }
  void RemoveListener(AdMediationListener* l) override {
    // Removing some other listener leaves the current one in place. The removal is not written to
    // calls.
    if (listener == l) listener = nullptr;
  }
};

class IronSourceTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // Needs the scene that AdsTest::SetUp opened, so the base SetUp has to come first.
    controller_ = fc::GameObject::Create("AdController")->AddComponent<IronSourceController>();
    controller_->ShowCallback = [this] { ++shows_; };
    controller_->CloseCallback = [this] { ++closes_; };
    // Writes to order_ rather than a counter, so a test can compare its place with that of
    // CloseCallback.
    controller_->OnAdClosedEvent.push_back([this] { order_.push_back("OnAdClosedEvent"); });
  }
  void TearDown() override {
    // Before the recording service, a member of this fixture, goes.
    fc::GameObject::DestroyImmediate(controller_->gameObject());
  }
  // The controller on the recording service, started.
  void UseRecording() {
    // The service has to be set before Init, because Init adds the listener to it. Clearing calls
    // afterwards leaves the test with only what it causes itself.
    controller_->service = &recording_;
    controller_->Init();
    recording_.calls.clear();
  }
  // Loads an interstitial on the house network and waits for it.
  void HouseInitAndWait() {
    // One second covers the half-second answer. The rewarded ad fills in the same time, although
    // it is not requested.
    controller_->Init();
    world_.Seconds(1);
  }

  // Destroyed before the world in AdsTest, which would otherwise still hold a controller that
  // points to it.
  RecordingMediation recording_;
  IronSourceController* controller_ = nullptr;
  int shows_ = 0;
  int closes_ = 0;
  Calls order_;
};

TEST_F(IronSourceTest, InitStartsTheServiceWithTheSettingsInTheirOrder) {
  // UseRecording is not used here because it clears the very calls this test compares.
  controller_->service = &recording_;
  controller_->Init();
  // The whole list is compared, so order counts: the metadata comes before the first init, and the
  // listener is added before the first load so that the load's answer reaches the controller.
  EXPECT_EQ(
      recording_.calls,
      (Calls{"track:true", "meta:do_not_sell=false", "meta:is_child_directed=false",
             "meta:AdColony_COPPA=false", "meta:AdMob_TFCD=false", "meta:Pangle_COPPA=0",
             "meta:UnityAds_coppa=false", "meta:Vungle_coppa=false", "meta:Chartboost_Coppa=false",
             "init:test-app rewarded=test-rewarded", "init:test-app interstitial=test-inter",
             "init:test-app banner=test-banner", "validate", "addListener", "loadInterstitial"}));
  EXPECT_TRUE(
      world_.log().Contains("[Ironsource] Init with param: App Key: test-app, Banner: "
                            "test-banner, Inter: test-inter, Reward: test-rewarded"));
  EXPECT_TRUE(world_.log().Contains("--> Load new inter Ad"));
}

TEST_F(IronSourceTest, OnTheHouseNetworkInitLoadsAnInterstitialAndARewardedAd) {
  HouseInitAndWait();
  EXPECT_TRUE(controller_->IsInterstitialAdLoaded());
  EXPECT_TRUE(controller_->interAdsAvailable());
  EXPECT_TRUE(controller_->IsRewardAdsLoaded());
  // The rewarded ad became available too, but only the interstitial's load result is sent to
  // analytics.
  EXPECT_EQ(analytics_.Take(), Calls{"adInterLoad:true"});
  EXPECT_TRUE(world_.log().Contains("=== IronSource: InterstitialAdReadyEvent"));
  EXPECT_TRUE(
      world_.log().Contains("=== IronSource: RewardAvailabilityChangedEvent - available = True"));
}

TEST_F(IronSourceTest, ASecondInitDoesNotDoubleTheReactions) {
  controller_->Init();
  controller_->Init();
  world_.Seconds(1);
  int paid = 0;
  controller_->ShowRewardAds([&] { ++paid; });
  // Longer than the 15 s countdown, so the reward has been given. A listener registered twice
  // would show up as 2 in the payment, the saved view count or the show count.
  world_.Seconds(16);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(Save().NumVideoAdView, 1);
  EXPECT_EQ(shows_, 1);
}

TEST_F(IronSourceTest, AFailedInterstitialLoadIsRetriedAfterOneSecondUntilOneLoads) {
  // Entries are used one per load: the first interstitial fills, the next two requests fail, and a
  // request after the end of the list is filled. The short countdown lets the first ad be closed
  // after about a second.
  UseSettings(R"({"interstitial": {"fill": [true, false, false], "countdown": 1}})");
  HouseInitAndWait();  // the first load fills
  controller_->ShowInterstitialAd("Victory");
  world_.Seconds(1.2);
  ASSERT_TRUE(CloseAd());
  // The first ad has been used up, so this request takes the first false entry.
  controller_->LoadInterstitialAd();
  world_.Seconds(0.5);
  EXPECT_FALSE(controller_->interAdsAvailable());
  EXPECT_EQ(LogCount("[Ironsource] Inter Load Fail: No fill 1 1"), 1);
  EXPECT_EQ(LogCount("[Ironsource] Inter Ad load failed. Try again after 1s"), 1);
  const int loads = house_->network().counters(AdKind::Interstitial).loads;
  // The failure came at the end of the half second above, so the one-second wait is 60 frames:
  // nothing after 59, and a new load in the next.
  world_.Frames(59);
  EXPECT_EQ(house_->network().counters(AdKind::Interstitial).loads, loads);
  world_.Frames(1);
  EXPECT_EQ(house_->network().counters(AdKind::Interstitial).loads, loads + 1);  // retried
  world_.Seconds(0.5);
  EXPECT_EQ(LogCount("[Ironsource] Inter Load Fail: No fill 1 1"), 2);  // and again
  // Covers the second wait of 1 s and the 0.5 s answer to the third request, which finds the list
  // used up and is filled.
  world_.Seconds(1.5);
  EXPECT_TRUE(controller_->IsInterstitialAdLoaded());
  EXPECT_TRUE(controller_->interAdsAvailable());
  auto calls = analytics_.Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "adInterLoad:false"), 2);
}

TEST_F(IronSourceTest, AnInterstitialPausesTheGameRaisesShowAndCloseAndTheClosedEvent) {
  // A request without a loaded ad must not set the pause flag, since no close event would follow
  // to clear it.
  controller_->ShowInterstitialAd("Victory");  // nothing loaded yet
  EXPECT_TRUE(world_.log().Contains("Interstitial ad is not ready yet"));
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);

  HouseInitAndWait();
  analytics_.Take();
  // Replaces the fixture's callback so that both the count and the position relative to
  // OnAdClosedEvent are kept.
  controller_->CloseCallback = [this] {
    ++closes_;
    order_.push_back("CloseCallback");
  };
  controller_->ShowInterstitialAd("Victory");
  // The flag is set by the request itself, a frame before the ad opens and raises ShowCallback.
  EXPECT_TRUE(GameInfo::Get().IsPauseByShowOtherAds);
  EXPECT_EQ(analytics_.Take(), Calls{"adInterShow"});
  EXPECT_EQ(shows_, 0);  // raised when the ad opens
  world_.Frames(1);
  EXPECT_EQ(shows_, 1);
  EXPECT_EQ(Save().NumInterAdView, 1);
  // Opening the ad logs the view first, and its impression then adds the mirrored text and the
  // event with parameters. The loaded-ad and show-request entries were taken earlier, so they do
  // not appear here.
  EXPECT_EQ(analytics_.Take(),
            (Calls{"event:ad_inter_show",
                   "mirror:ad_impression_ironsource|ad_platform: Max-ad_format: test-inter-"
                   "currency: USD-value: 0.01",
                   "firebase:ad_impression_ironsource"}));
  EXPECT_TRUE(world_.log().Contains("==> Handle On Ad Show"));
  world_.Seconds(5);
  EXPECT_EQ(closes_, 0);
  ASSERT_TRUE(CloseAd());
  world_.Frames(1);
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);
  // The listeners of OnAdClosedEvent run before CloseCallback, so code in the callback can count
  // on their work being done.
  EXPECT_EQ(order_, (Calls{"OnAdClosedEvent", "CloseCallback"}));
  EXPECT_TRUE(world_.log().Contains("=== IronSource: InterstitialAdClosedEvent"));
}

TEST_F(IronSourceTest, FullScreenAdsMuteTheSoundUntilTheirClose) {
  AudioController* audio = AudioController::CreatePersistent();
  world_.Frames(1);
  HouseInitAndWait();
  // Both kinds go through the same steps, so each show is wrapped in a function. Both ads are
  // already loaded when the loop starts.
  const std::pair<const char*, std::function<void()>> ads[] = {
      {"interstitial", [this] { controller_->ShowInterstitialAd("Victory"); }},
      {"rewarded", [this] { controller_->ShowRewardAds([] {}); }},
  };
  for (const auto& [kind, show] : ads) {
    SCOPED_TRACE(kind);
    ASSERT_FLOAT_EQ(audio->Volume(), 1.f);
    show();
    world_.Seconds(5);  // until its close button takes taps
    EXPECT_FLOAT_EQ(audio->Volume(), 0.f);
    // At five seconds the rewarded ad is closed before its countdown ends, so the sound has to
    // come back even when no reward is given.
    ASSERT_TRUE(CloseAd());
    world_.Frames(1);
    EXPECT_FLOAT_EQ(audio->Volume(), 1.f);
    // Gives the network time to finish the close and load again before the next pass.
    world_.Seconds(1);  // the next ad loads
  }
}

TEST_F(IronSourceTest, AFailedShowClearsThePauseAndRaisesNeitherShowNorClose) {
  UseRecording();
  // Gets the request past the readiness check, so that it reaches the service and sets the pause
  // flag.
  recording_.interstitialReady = true;
  controller_->ShowInterstitialAd("Defeat");
  EXPECT_EQ(recording_.calls, Calls{"showInterstitial:Defeat"});
  ASSERT_NE(recording_.listener, nullptr);
  // The failure is raised without an opened or closed event, so this handler alone has to clear
  // the pause flag. If it did not, the game would stay paused with no ad on screen.
  recording_.listener->OnInterstitialShowFailed(AdError{3, "Another ad is on screen"});
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);
  EXPECT_TRUE(world_.log().Contains("[Ironsource] Inter Show Fail: Another ad is on screen"));

  recording_.rewardedAvailable = true;
  controller_->ShowRewardAds([] {});
  EXPECT_TRUE(GameInfo::Get().IsPauseByShowOtherAds);
  recording_.listener->OnRewardedAdShowFailed(AdError{3, "busy"});
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);
  // ShowCallback belongs to the opened event and CloseCallback to the closed one. Neither was
  // raised, so both counts stay at 0.
  EXPECT_EQ(shows_, 0);
  EXPECT_EQ(closes_, 0);
}

TEST_F(IronSourceTest, TheRewardRunsWhenTheCountdownEndsAndNotOnAnEarlyClose) {
  int paid = 0;
  // This callback is dropped with the refused request. If it were kept, the reward further down
  // would count more than one payment.
  controller_->ShowRewardAds([&] { ++paid; });
  EXPECT_TRUE(world_.log().Contains("Rewarded ad is not ready yet."));
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);

  HouseInitAndWait();
  controller_->ShowRewardAds([&] { ++paid; });
  EXPECT_TRUE(GameInfo::Get().IsPauseByShowOtherAds);
  world_.Seconds(5);
  EXPECT_EQ(shows_, 1);
  // Five seconds into a 15 s countdown the close button already works, but the reward has not been
  // earned. The close still raises CloseCallback and clears the pause.
  ASSERT_TRUE(CloseAd());  // early: nothing is paid
  world_.Seconds(1);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(GameInfo::Get().IsPauseByShowOtherAds);

  ASSERT_TRUE(controller_->IsRewardAdsLoaded());  // reloaded after the close
  controller_->ShowRewardAds([&] { ++paid; });
  // The two waits straddle the end of the countdown: nothing is paid at 14.5 s, and the reward has
  // run by 15.1 s, while the ad is still on screen.
  world_.Seconds(14.5);
  EXPECT_EQ(paid, 0);
  world_.Seconds(0.6);
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(world_.log().Contains("=== IronSource: RewardedVideoAdRewardedEvent"));
  EXPECT_EQ(closes_, 1);  // still on screen until closed
  ASSERT_TRUE(CloseAd());
  world_.Frames(1);
  EXPECT_EQ(closes_, 2);
  // The later close must not pay a second time.
  EXPECT_EQ(paid, 1);
  // Views are counted when an ad opens, so the unpaid one that was closed early counts as well.
  EXPECT_EQ(Save().NumVideoAdView, 2);
  EXPECT_TRUE(world_.log().Contains("=== IronSource: RewardedVideoAdOpenedEvent"));
}

TEST_F(IronSourceTest, ViewCountersLogTheirCampaignEventsEveryFiveViewsUpToFifty) {
  // Holds the saved counts before one more view, the kind of that view, and the exact calls
  // expected. For example, 3 videos and 1 interstitial plus a video make 4 videos and 5 views in
  // total, so only the total event is logged. With 49 videos the next makes 50 in both counts, and
  // both events are logged.
  struct Case {
    int video, inter;
    bool rewarded;
    Calls expected;
  } cases[] = {
      {4,
       0,
       true,
       {"showVideoAd", "campaign:campaign_ad_video_view_5", "campaign:campaign_ad_total_view_5"}},
      {0,
       4,
       false,
       {"event:ad_inter_show", "campaign:campaign_ad_inter_view_5",
        "campaign:campaign_ad_total_view_5"}},
      {3, 1, true, {"showVideoAd", "campaign:campaign_ad_total_view_5"}},
      {49,
       0,
       true,
       {"showVideoAd", "campaign:campaign_ad_video_view_50", "campaign:campaign_ad_total_view_50"}},
      {45, 5, true, {"showVideoAd"}},  // 46 videos, 51 in total
      {54, 0, true, {"showVideoAd"}},  // the 55th view logs nothing
  };
  UseRecording();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.video << " videos, " << c.inter << " interstitials");
    // The counts are written straight to the save, so each case needs one opened event instead of
    // dozens of ads.
    Save().NumVideoAdView = c.video;
    Save().NumInterAdView = c.inter;
    // Empties the list, so the comparison below sees only the calls of this one view.
    analytics_.Take();
    if (c.rewarded)
      recording_.listener->OnRewardedAdOpened();
    else
      recording_.listener->OnInterstitialOpened();
    // For an interstitial the view event comes before the campaign events, and for a video
    // showVideoAd does. The event of the kind itself comes before that of the total.
    EXPECT_EQ(analytics_.Take(), c.expected);
    EXPECT_EQ(Save().NumVideoAdView, c.video + (c.rewarded ? 1 : 0));
    EXPECT_EQ(Save().NumInterAdView, c.inter + (c.rewarded ? 0 : 1));
  }
}

TEST_F(IronSourceTest, ImpressionRevenueGoesToAttributionAndAnalytics) {
  UseRecording();
  ImpressionData data;
  // The three names differ on purpose, to show where each one goes: adNetwork and adUnit reach
  // attribution as mediation and adType, while instanceName becomes ad_format in analytics.
  data.adUnit = "interstitial";
  data.adNetwork = "house";
  data.instanceName = "test-inter";
  data.revenue = 0.0125;
  recording_.listener->OnImpressionDataReady(&data);
  EXPECT_TRUE(
      world_.log().Contains("--> ImpressionSuccessEvent impressionData = " + data.ToString()));
  ASSERT_EQ(attribution_.calls.size(), 1u);
  const auto& call = attribution_.calls[0];
  EXPECT_EQ(call.network, MediationNetwork::IronSource);
  EXPECT_EQ(call.mediation, "house");
  EXPECT_EQ(call.adType, "interstitial");
  EXPECT_DOUBLE_EQ(call.value, 0.0125);
  EXPECT_EQ(call.currency, "USD");
  // The mirrored text joins the same four pairs with "-" and is sent before the event with
  // parameters.
  EXPECT_EQ(analytics_.Take(),
            (Calls{"mirror:ad_impression_ironsource|ad_platform: Max-ad_format: test-inter-"
                   "currency: USD-value: 0.0125",
                   "firebase:ad_impression_ironsource"}));
  ASSERT_EQ(analytics_.lastParameters.size(), 4u);
  const char* names[] = {"ad_platform", "ad_format", "currency", "value"};
  // The position of each parameter is checked as well as its name, since the values below are read
  // by index.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(analytics_.lastParameters[i].name, names[i]);
  EXPECT_EQ(std::get<std::string>(analytics_.lastParameters[0].value), "Max");
  EXPECT_EQ(std::get<std::string>(analytics_.lastParameters[1].value), "test-inter");
  EXPECT_EQ(std::get<std::string>(analytics_.lastParameters[2].value), "USD");
  // The value is held as a double while the other three are strings. std::get throws if the
  // parameter holds another type, so this also checks the type.
  EXPECT_DOUBLE_EQ(std::get<double>(analytics_.lastParameters[3].value), 0.0125);

  // Without data or without a revenue value only the log line is written.
  data.revenue.reset();
  recording_.listener->OnImpressionDataReady(&data);
  // A null pointer is a legal argument here and must not be read for revenue.
  recording_.listener->OnImpressionDataReady(nullptr);
  EXPECT_EQ(attribution_.calls.size(), 1u);
  EXPECT_TRUE(analytics_.Take().empty());
  // Three events have been raised, with revenue, without it and with null, and each one writes its
  // line before the revenue is looked at.
  EXPECT_EQ(LogCount("--> ImpressionSuccessEvent impressionData = "), 3);
}

TEST_F(IronSourceTest, AFailingRevenueReportGoesToTheCrashReporterAndStopsNothing) {
  UseRecording();
  // Makes LogRevenue throw. The controller has to catch this itself, because the exception would
  // otherwise pass through the listener into the service that raised the event.
  attribution_.fail = true;
  ImpressionData data;
  // Revenue is the only field set here, and it is enough for a report to be tried.
  data.revenue = 0.5;
  recording_.listener->OnImpressionDataReady(&data);
  ASSERT_EQ(crash_.errors.size(), 1u);
  // The description has to carry the exception's own text, so the cause can be read from the crash
  // report.
  EXPECT_NE(crash_.errors[0].find("attribution is down"), std::string::npos);
  recording_.listener->OnInterstitialReady();  // the adapter goes on
  EXPECT_TRUE(controller_->interAdsAvailable());
}

TEST_F(IronSourceTest, TheBannerLoadsAtTheBottomRetriesAfterOneSecondAndShowsAndHides) {
  // A single false entry: the first banner load fails and the retry, with the list used up, is
  // filled.
  UseSettings(R"({"banner": {"fill": [false]}})");
  controller_->Init();
  controller_->RequestBannerAd();
  world_.Seconds(0.5);
  EXPECT_TRUE(world_.log().Contains("[Ironsource] Banner Load Fail: No fill 1 1"));
  EXPECT_TRUE(world_.log().Contains("[Ironsource] Banner Ad load failed. Try again after 1s"));
  EXPECT_FALSE(controller_->bannerAdsAvailable());
  // The failure came at 0.5 s, the retry goes out at 1.5 s and is answered at 2.0 s, which is
  // where this wait ends.
  world_.Seconds(1.5);
  EXPECT_TRUE(controller_->bannerAdsAvailable());
  // The banner appears as soon as it has loaded, without a call to ShowBanner.
  EXPECT_TRUE(house_->network().bannerShown());
  controller_->HideBanner();
  EXPECT_FALSE(house_->network().bannerShown());
  // Brings back the banner already loaded. No new request is made and no frame is needed.
  controller_->ShowBanner();
  EXPECT_TRUE(house_->network().bannerShown());
  world_.Frames(1);  // the banner's impression
  // Drops the impression calls, so that the tap's own event stands alone in the comparison below.
  analytics_.Take();
  ASSERT_TRUE(Tap(fc::platform::HouseAdBannerView::kBannerName));
  world_.Frames(1);
  EXPECT_EQ(analytics_.Take(), Calls{"event:ad_banner_show"});  // the banner's screen presented

  // The same controller is moved to the recording service to check the arguments of the banner
  // request, which the house network part above does not show.
  UseRecording();
  controller_->RequestBannerAd();
  EXPECT_EQ(recording_.calls, Calls{"loadBanner:smart,bottom"});
}

TEST_F(IronSourceTest, ThePauseStateIsPassedOnAndTheManualRewardedLoadOnlyLogs) {
  UseRecording();
  // The controller is a component in the running scene, so the engine's pause reaches it without a
  // direct call from the test.
  world_.engine().SetPaused(true);
  world_.engine().SetPaused(false);
  controller_->LoadRewardAd();
  // LoadRewardAd adds nothing to the service calls. Rewarded ads load by themselves, so a manual
  // request leaves just its log line.
  EXPECT_EQ(recording_.calls, (Calls{"pause:true", "pause:false"}));
  EXPECT_TRUE(world_.log().Contains("--> Manual load new video Ad"));
}

}  // namespace
}  // namespace game::test
