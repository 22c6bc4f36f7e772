/*
 * Runs the house ad service in simulated time and checks which listener events come out, in what
 * order and on which frame. Calls change visible state at once, for example whether an ad is on
 * screen, while their events arrive on a later frame, so many tests step one frame between a call
 * and its check. Take() hands over the events gathered since the last Take(), and is also used to
 * discard start-up events. The frame counts rest on the default timings: 0.5 s load latency, a 5 s
 * interstitial countdown and a 15 s rewarded one.
 */
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/platform/ads/HouseAdsFixture.h"

namespace fc::platform::test {
namespace {

using Events = std::vector<std::string>;

// Rounds instead of truncating, so a product that lands just under a whole number does not lose a
// frame: 0.25 s gives 15 frames and 1.5 s gives 90.
int FramesOf(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

// The last two cases cover per-unit settings: an entry for the served unit id sets both latency
// and fill, while one for another id leaves the defaults in force.
TEST_F(HouseAdsTest, AnInterstitialLoadAnswersAfterItsLatencyWithItsFill) {
  struct Case {
    const char* settings;
    double answerAt;
    const char* event;
  } cases[] = {
      {"{}", 0.5, "interReady"},
      {R"({"interstitial": {"latency": 1.5}})", 1.5, "interReady"},
      {R"({"interstitial": {"fill": false}})", 0.5, "interLoadFailed:No fill"},
      {R"({"units": {"unit-inter": {"latency": 0.25, "fill": false}}})", 0.25,
       "interLoadFailed:No fill"},
      {R"({"units": {"other-unit": {"fill": false}}})", 0.5, "interReady"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    UseSettings(c.settings);
    StartMediation();
    world_.Seconds(1);  // the rewarded ad the service loads on its own
    events_.Take();
    ads_->mediation().LoadInterstitial();
    // Stops one frame short of the answer. With 0.5 s that is 29 silent frames, and the 30th must
    // bring the event, so a load that is early or late by one frame fails.
    world_.Frames(FramesOf(c.answerAt) - 1);
    EXPECT_EQ(events_.Take(), Events{});
    EXPECT_FALSE(ads_->mediation().IsInterstitialReady());
    world_.Frames(1);
    EXPECT_EQ(events_.Take(), Events{c.event});
    EXPECT_EQ(ads_->mediation().IsInterstitialReady(), std::string(c.event) == "interReady");
  }
}

TEST_F(HouseAdsTest, ALoadInFlightAnswersForRepeatedRequestsAndAReadyAdIsAnnouncedAgain) {
  StartMediation();
  world_.Seconds(1);
  events_.Take();
  ads_->mediation().LoadInterstitial();
  ads_->mediation().LoadInterstitial();
  world_.Seconds(1);
  EXPECT_EQ(events_.Take(), Events{"interReady"});
  // Two requests made while one load was pending count as a single load and gave a single event.
  EXPECT_EQ(ads_->network().counters(AdKind::Interstitial).loads, 1);
  ads_->mediation().LoadInterstitial();
  EXPECT_EQ(events_.Take(), Events{});  // never inside the call
  world_.Frames(1);
  EXPECT_EQ(events_.Take(), Events{"interReady"});
  // Still one: asking for an ad that is already loaded repeats the announcement without a new
  // load.
  EXPECT_EQ(ads_->network().counters(AdKind::Interstitial).loads, 1);
}

TEST_F(HouseAdsTest, NothingIsServedBeforeTheServiceIsStartedForTheKind) {
  // The listener is registered by hand because this test does not go through StartMediation().
  ads_->mediation().AddListener(&events_);
  ads_->mediation().LoadInterstitial();
  ads_->mediation().LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  ads_->mediation().Init("", {{AdKind::Rewarded, "unit-rewarded"}});  // no key: refused
  ads_->mediation().Init("app", {{AdKind::Interstitial, ""}});        // no id: not served
  world_.Seconds(2);
  EXPECT_EQ(events_.Take(), Events{});
  EXPECT_FALSE(ads_->mediation().IsRewardedVideoAvailable());
  EXPECT_FALSE(ads_->mediation().IsInterstitialReady());
  EXPECT_TRUE(world_.log().Contains("interstitial load before the service was started"));
  EXPECT_TRUE(world_.log().Contains("start refused: no application key"));
  EXPECT_TRUE(world_.log().Contains("no ad-unit id for interstitial"));
  ads_->mediation().ValidateIntegration();
  // The second Init stored its key although its only id was empty. Rewarded is missing because the
  // refused Init left none of its ids behind.
  EXPECT_TRUE(world_.log().Contains(
      "integration: application key set, rewarded MISSING, interstitial MISSING, banner MISSING"));
}

TEST_F(HouseAdsTest, AnInterstitialShowsTheOverlayAndClosesOnlyAfterItsCountdown) {
  StartMediation();
  ads_->mediation().LoadInterstitial();
  world_.Seconds(1);
  events_.Take();
  ads_->mediation().ShowInterstitial("Victory");
  EXPECT_FALSE(ads_->mediation().IsInterstitialReady());
  EXPECT_TRUE(ads_->network().fullScreenShown());

  GameObject* overlay = GameObject::Find("HouseAdOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_GE(overlay->GetComponent<Canvas>()->sortingOrder, 30000);
  EXPECT_EQ(GameObject::Find("AdLabel")->FindChild("Text")->GetComponent<Text>()->text,
            "Advertisement");
  // This pointer is read again below, but only while the overlay is still up.
  Text* countdown = GameObject::Find("AdCountdown")->GetComponent<Text>();
  EXPECT_EQ(countdown->text, "5");

  world_.Frames(1);
  EXPECT_EQ(events_.Take(), (Events{"interOpened", "interShowSucceeded", "impression"}));
  ASSERT_EQ(events_.impressions.size(), 1u);
  EXPECT_EQ(events_.impressions[0].adUnit, "interstitial");
  EXPECT_EQ(events_.impressions[0].instanceName, "unit-inter");
  EXPECT_EQ(events_.impressions[0].placement, "Victory");
  EXPECT_EQ(events_.impressions[0].revenue, 0.01);

  // With the frame above, 121 of the 300 countdown frames have passed. About 2.98 s remain and the
  // text rounds up, hence "3".
  world_.Seconds(2);
  EXPECT_EQ(countdown->text, "3");
  std::string why;
  // A tap that is refused returns false and puts the reason in why, which shows the button exists
  // but is disabled.
  EXPECT_FALSE(Tap(HouseAdOverlayView::kCloseButtonName, &why));
  EXPECT_EQ(why, "not interactable");
  // Brings the total to 301 frames, just past the 5 s countdown, so the button now accepts the
  // tap.
  world_.Seconds(3);
  ASSERT_TRUE(Tap(HouseAdOverlayView::kCloseButtonName, &why)) << why;
  world_.Frames(1);
  EXPECT_EQ(events_.Take(), Events{"interClosed"});
  EXPECT_FALSE(ads_->network().fullScreenShown());
  EXPECT_EQ(GameObject::Find("HouseAdOverlay"), nullptr);  // hidden
  const auto& c = ads_->network().counters(AdKind::Interstitial);
  EXPECT_EQ(c.shows, 1);
  EXPECT_EQ(c.closes, 1);
}

TEST_F(HouseAdsTest, ShowsFailWithNothingLoadedOrWhileAnotherAdIsOnScreen) {
  StartMediation();
  // Nothing is loaded yet, which is reported as code 2. Showing over another ad, further down, is
  // code 3.
  ads_->mediation().ShowInterstitial("Defeat");
  world_.Seconds(1);  // the rewarded ad loads meanwhile
  EXPECT_EQ(events_.Take(), (Events{"interShowFailed:2", "rewardedAvailable"}));

  ads_->mediation().LoadInterstitial();
  world_.Seconds(1);
  ads_->mediation().ShowInterstitial("Defeat");
  ads_->mediation().ShowRewardedVideo();
  world_.Frames(1);
  Events got = events_.Take();
  // The same list also holds the interstitial's own events, so the failure is searched for and its
  // position is left open.
  EXPECT_NE(std::find(got.begin(), got.end(), "rewardedShowFailed:3"), got.end());
  EXPECT_TRUE(ads_->mediation().IsRewardedVideoAvailable());  // still there for later
}

TEST_F(HouseAdsTest, ARewardedAdPaysWhenItsCountdownEndsAndReloadsAfterItsClose) {
  StartMediation();
  world_.Seconds(0.5);
  EXPECT_EQ(events_.Take(), Events{"rewardedAvailable"});
  ads_->mediation().ShowRewardedVideo("MoreGem");
  world_.Frames(1);
  EXPECT_EQ(events_.Take(),
            (Events{"rewardedOpened", "rewardedStarted", "rewardedUnavailable", "impression"}));
  // The countdown is 900 frames: 1 ran above and 898 run here, so 899 are done without a reward.
  // The next single frame must pay it.
  world_.Frames(FramesOf(15) - 2);  // one frame of the countdown went above
  EXPECT_EQ(events_.Take(), Events{});
  world_.Frames(1);
  EXPECT_EQ(events_.Take(), (Events{"rewardedEnded", "rewarded"}));
  EXPECT_TRUE(ads_->network().fullScreenShown());  // the player closes it
  ASSERT_TRUE(Tap(HouseAdOverlayView::kCloseButtonName));
  world_.Frames(1);
  EXPECT_EQ(events_.Take(), Events{"rewardedClosed"});
  // The reload begins by itself after the close and needs the usual 0.5 s latency.
  world_.Seconds(0.5);
  EXPECT_EQ(events_.Take(), Events{"rewardedAvailable"});
  EXPECT_EQ(ads_->network().counters(AdKind::Rewarded).rewards, 1);
}

TEST_F(HouseAdsTest, ARewardedAdClosedEarlyEarnsNothing) {
  StartMediation();
  world_.Seconds(0.5);
  ads_->mediation().ShowRewardedVideo();
  // Only 5 of the 15 seconds are watched before the close.
  world_.Seconds(5);
  events_.Take();
  ASSERT_TRUE(Tap(HouseAdOverlayView::kCloseButtonName));  // closable at once
  // Runs well past the moment the countdown would have ended, so a reward still pending after the
  // close would show up here. The automatic reload also falls in this span.
  world_.Seconds(20);
  EXPECT_EQ(events_.Take(), (Events{"rewardedClosed", "rewardedAvailable"}));
  const auto& c = ads_->network().counters(AdKind::Rewarded);
  EXPECT_EQ(c.rewards, 0);
  EXPECT_EQ(c.earlyCloses, 1);
}

TEST_F(HouseAdsTest, ARewardedNoFillIsReloadedByTheServiceAfterItsRetryDelay) {
  // A fill list answers load by load: the first load gets no fill, and the next one is filled.
  UseSettings(R"({"rewarded": {"fill": [false]}, "rewardedRetry": 5})");
  StartMediation();
  // 0.5 s for the failed load plus 5 s of retry delay. The second load has only begun, and its own
  // 0.5 s latency puts the ad at 6 s.
  world_.Seconds(5.5);
  EXPECT_FALSE(ads_->mediation().IsRewardedVideoAvailable());
  world_.Seconds(0.5);
  EXPECT_TRUE(ads_->mediation().IsRewardedVideoAvailable());
  // The failed load raised no event of its own; it shows only in the noFills counter.
  EXPECT_EQ(events_.Take(), Events{"rewardedAvailable"});
  EXPECT_EQ(ads_->network().counters(AdKind::Rewarded).noFills, 1);
}

TEST_F(HouseAdsTest, AutoCloseEndsFullScreenAdsWithTheirCountdown) {
  UseSettings(R"({"autoClose": true, "interstitial": {"countdown": 2}})");
  StartMediation();
  ads_->mediation().LoadInterstitial();
  world_.Seconds(1);
  events_.Take();
  ads_->mediation().ShowInterstitial("Victory");
  // The configured 2 s countdown takes the ad down with no tap, and one more frame leaves time for
  // its close event.
  world_.Seconds(2);
  EXPECT_FALSE(ads_->network().fullScreenShown());
  world_.Frames(1);
  Events got = events_.Take();
  EXPECT_EQ(got.back(), "interClosed");
}

TEST_F(HouseAdsTest, TheBannerShowsAtTheBottomOnceLoadedAndFollowsDisplayAndHide) {
  StartMediation();
  world_.Seconds(1);
  events_.Take();
  ads_->mediation().LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  EXPECT_FALSE(ads_->network().bannerShown());
  world_.Seconds(0.5);
  EXPECT_TRUE(ads_->network().bannerShown());
  GameObject* strip = GameObject::Find(HouseAdBannerView::kBannerName);
  ASSERT_NE(strip, nullptr);
  Rect r = RectTransform::Of(strip)->WorldRect();
  // A y of 0 is the bottom edge here, since world coordinates grow upwards.
  EXPECT_FLOAT_EQ(r.y, 0.f);
  EXPECT_FLOAT_EQ(r.height, 150.f);
  EXPECT_FLOAT_EQ(r.width, 1080.f);
  world_.Frames(1);
  EXPECT_EQ(events_.Take(), (Events{"bannerLoaded", "impression"}));

  // Hiding and displaying act at once, with no frame in between and no new load.
  ads_->mediation().HideBanner();
  EXPECT_FALSE(ads_->network().bannerShown());
  ads_->mediation().DisplayBanner();
  EXPECT_TRUE(ads_->network().bannerShown());
  ASSERT_TRUE(Tap(HouseAdBannerView::kBannerName));
  world_.Frames(1);
  // One impression for the load, however often it is shown again.
  EXPECT_EQ(events_.Take(), (Events{"bannerClicked", "bannerPresented", "bannerDismissed"}));
}

TEST_F(HouseAdsTest, ABannerWithoutFillIsNotShownEvenWhenDisplayed) {
  UseSettings(R"({"banner": {"fill": false}})");
  StartMediation();
  world_.Seconds(1);
  events_.Take();
  ads_->mediation().LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
  // Asked for while the load is still pending; the request must not bring up a banner once that
  // load fails.
  ads_->mediation().DisplayBanner();
  world_.Seconds(1);
  EXPECT_EQ(events_.Take(), Events{"bannerLoadFailed"});
  EXPECT_FALSE(ads_->network().bannerShown());
}

TEST_F(HouseAdsTest, MetaDataKeepsItsOrderAndAListenerIsAddedOnce) {
  auto& m = ads_->mediation();
  m.SetMetaData("do_not_sell", "false");
  m.SetMetaData("is_child_directed", "false");
  m.SetMetaData("", "x");
  m.SetMetaData("do_not_sell", "true");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Setting a key again replaces its value but keeps its first position, and the entry with the
  // empty key was not stored.
  EXPECT_EQ(m.metaData(), (Pairs{{"do_not_sell", "true"}, {"is_child_directed", "false"}}));
  EXPECT_TRUE(world_.log().Contains("a meta-data value without a key was refused"));

  m.AddListener(&events_);
  StartMediation();  // adds it again
  world_.Seconds(0.5);
  // A listener registered twice would have received this event twice.
  EXPECT_EQ(events_.Take(), Events{"rewardedAvailable"});
  m.RemoveListener(&events_);
  m.ShowRewardedVideo();
  // Show events arrive a frame after the call, so frames must pass before the silence proves the
  // removal.
  world_.Frames(2);
  EXPECT_EQ(events_.Take(), Events{});
}

}  // namespace
}  // namespace fc::platform::test
