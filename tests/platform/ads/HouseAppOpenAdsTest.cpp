/*
 * Drives the app-open ad service and the network's state report through the shared fixture. A load
 * is answered later through a callback, after its latency, and hands over an ad that can be shown
 * once; the events of that ad also arrive on a later frame. The tests therefore ask, move the
 * world's time on, and then look. The last test follows a fill change through the mediation
 * service and the reported state.
 */
#include "tests/platform/ads/HouseAdsFixture.h"

namespace fc::platform::test {
namespace {

// Loads an ad for `unit` and hands back what the service answered.
struct LoadResult {
  // Tells a load that is still waiting from one that was answered without an ad, as `ad` is null
  // in both.
  bool answered = false;
  std::shared_ptr<AppOpenAd> ad;
  std::string error;
};

std::shared_ptr<LoadResult> Load(HouseAppOpenAds& service, const std::string& unit) {
  // Shared with the callback, which holds its own reference, so the result stays valid however
  // late the answer comes.
  auto result = std::make_shared<LoadResult>();
  service.LoadAppOpenAd(unit, ScreenOrientation::Portrait, {},
                        [result](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
                          result->answered = true;
                          result->ad = std::move(ad);
                          if (error) result->error = error->description;
                        });
  return result;
}

TEST_F(HouseAdsTest, AppOpenLoadsAnswerPerUnitWithTheirLatencyAndFill) {
  UseSettings(R"({"openAd": {"latency": 1}, "units": {"open-1": {"fill": false}}})");
  auto first = Load(ads_->openAds(), "open-1");
  auto second = Load(ads_->openAds(), "open-2");
  // An empty unit id is refused within one frame, without the latency of one second that the other
  // two wait for.
  auto empty = Load(ads_->openAds(), "");
  world_.Frames(1);
  EXPECT_TRUE(empty->answered);
  EXPECT_EQ(empty->error, "Invalid ad unit id");
  world_.Seconds(0.9);
  EXPECT_FALSE(first->answered);
  // One frame, 0.9 s and 0.1 s together pass the one second; the frame keeps rounding from leaving
  // the sum just short of it.
  world_.Seconds(0.1);
  ASSERT_TRUE(first->answered && second->answered);
  EXPECT_EQ(first->ad, nullptr);
  EXPECT_EQ(first->error, "No fill");
  ASSERT_NE(second->ad, nullptr);
  EXPECT_EQ(second->ad->adUnitId(), "open-2");
  // Only open-2 was filled, and it hasn't been shown yet. In the report, open-1 counts its load
  // but no fill.
  EXPECT_EQ(ads_->openAds().waitingAds(), 1);
  EXPECT_EQ(ads_->State()["units"]["open-1"], (nlohmann::json{{"loads", 1}, {"fills", 0}}));
}

TEST_F(HouseAdsTest, AnAppOpenAdShowsOnceWithItsFiveEvents) {
  auto loaded = Load(ads_->openAds(), "open-1");
  world_.Seconds(1);
  ASSERT_NE(loaded->ad, nullptr);
  std::vector<std::string> seen;
  AdValue paid;
  AppOpenAd& ad = *loaded->ad;
  ad.OnAdDidPresentFullScreenContent = [&] { seen.push_back("presented"); };
  ad.OnAdDidRecordImpression = [&] { seen.push_back("impression"); };
  ad.OnPaidEvent = [&](const AdValue& v) {
    seen.push_back("paid");
    paid = v;
  };
  ad.OnAdDidDismissFullScreenContent = [&] { seen.push_back("dismissed"); };
  ad.OnAdFailedToPresentFullScreenContent = [&](const AdError& e) {
    seen.push_back("failed:" + std::to_string(e.code));
  };
  ad.Show();
  EXPECT_TRUE(ads_->network().fullScreenShown());
  // Show puts the ad on screen at once, while its events wait for the next frame.
  EXPECT_TRUE(seen.empty());
  world_.Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"presented", "impression", "paid"}));
  // In millionths of the currency: 1500 is 0.0015 USD.
  EXPECT_EQ(paid.valueMicros, 1500);
  EXPECT_EQ(paid.precision, AdPrecision::Estimated);
  EXPECT_EQ(paid.currencyCode, "USD");
  ASSERT_TRUE(Tap(HouseAdOverlayView::kCloseButtonName));  // an app-open ad is skippable
  world_.Frames(1);
  EXPECT_EQ(seen.back(), "dismissed");
  // The ad object is still held by `loaded`, so it can be asked again, but it answers with a
  // failure event on the next frame.
  ad.Show();
  world_.Frames(1);
  EXPECT_EQ(seen.back(), "failed:" + std::to_string(AdErrorCode::kAlreadyShown));
  EXPECT_EQ(ads_->openAds().waitingAds(), 0);
}

TEST_F(HouseAdsTest, TheMainThreadExecutorRunsOnTheNextFrameAndTheStartCompletesThere) {
  int ran = 0;
  ads_->openAds().RunOnMainThread([&] { ++ran; });
  std::string status;
  ads_->openAds().Initialize([&](const InitializationStatus& s) { status = s.ToString(); });
  // Both callbacks must wait, even though they are asked for on the main thread itself.
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(status.empty());
  world_.Frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(status, "{house: ready}");
  EXPECT_TRUE(ads_->openAds().initialized());
}

TEST_F(HouseAdsTest, TheStateShowsWhatIsLoadedAndOnScreenAndFillChangesApplyToLaterLoads) {
  StartMediation();
  // Asked for before the fill change, so whether it fills is settled under the old rate of 1,
  // although the answer comes after the change.
  ads_->mediation().LoadInterstitial();
  ASSERT_TRUE(ads_->SetFill(nlohmann::json::parse(
      R"({"interstitial": false, "rewarded": true, "openAd": [false, true, true]})")));
  world_.Seconds(1);  // the load asked for before the change still fills
  nlohmann::json s = ads_->State();
  EXPECT_EQ(s["interstitialLoaded"], true);
  EXPECT_EQ(s["rewardedReady"], true);
  EXPECT_EQ(s["bannerShown"], false);
  EXPECT_EQ(s["overlayShown"], false);
  // No app-open ad has been loaded, so the list is still complete.
  EXPECT_EQ(s["fill"]["openAd"]["next"], nlohmann::json::parse("[false, true, true]"));

  ads_->mediation().ShowInterstitial("Victory");
  world_.Seconds(5);
  ASSERT_TRUE(Tap(HouseAdOverlayView::kCloseButtonName));
  ads_->mediation().LoadInterstitial();
  world_.Seconds(1);
  s = ads_->State();
  EXPECT_EQ(s["interstitialLoaded"], false);
  // Two loads: the first filled under the old rate, the second came after the change and is the
  // one no-fill.
  EXPECT_EQ(s["counters"]["interstitial"]["loads"], 2);
  EXPECT_EQ(s["counters"]["interstitial"]["noFills"], 1);
  EXPECT_EQ(s["counters"]["interstitial"]["shows"], 1);
  EXPECT_EQ(s["counters"]["interstitial"]["closes"], 1);

  ads_->mediation().ShowRewardedVideo();
  s = ads_->State();
  EXPECT_EQ(s["overlayShown"], true);
  EXPECT_EQ(s["overlay"]["kind"], "rewarded");
  EXPECT_EQ(s["overlay"]["closable"], true);

  std::string error;
  EXPECT_FALSE(ads_->SetFill(nlohmann::json::parse(R"({"openAd": "yes"})"), &error));
  // The refused text value must leave the pending list as it was, with no answer lost.
  EXPECT_EQ(ads_->State()["fill"]["openAd"]["next"], nlohmann::json::parse("[false, true, true]"));
  EXPECT_TRUE(world_.log().Contains("fill change refused: openAd:"));
}

}  // namespace
}  // namespace fc::platform::test
