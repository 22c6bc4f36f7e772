/*
 * Checks the JSON state that automation reads from the ad services and how a fill change is
 * applied or refused, using the house network that AdsTest installs.
 */
#include "src/ads/AdsAutomation.h"
#include "tests/game/ads/AdsFixture.h"

namespace game::test {
namespace {

TEST_F(AdsTest, TheAutomationReadsTheHouseNetworkAndChangesItsFill) {
  house_->mediation().Init("app", {{fc::platform::AdKind::Rewarded, "r"}});
  // The rewarded ad fills without a load call once Init has run, so its fill count is 1, while the
  // interstitial was not requested and stays unloaded.
  world_.Seconds(1);
  nlohmann::json state = HouseAdsState();
  EXPECT_EQ(state["houseAds"], true);
  EXPECT_EQ(state["rewardedReady"], true);
  EXPECT_EQ(state["interstitialLoaded"], false);
  EXPECT_EQ(state["overlayShown"], false);
  EXPECT_EQ(state["counters"]["rewarded"]["fills"], 1);

  EXPECT_TRUE(SetHouseAdsFill(nlohmann::json::parse(
      R"({"interstitial":false,"rewarded":true,"openAd":[false,true,true]})")));
  EXPECT_EQ(HouseAdsState()["fill"]["interstitial"]["rate"], 0.0);
  // A string is not accepted as a fill, so the call returns false and the 0.0 set above stays.
  EXPECT_FALSE(SetHouseAdsFill(nlohmann::json::parse(R"({"interstitial":"never"})")));
  EXPECT_EQ(HouseAdsState()["fill"]["interstitial"]["rate"], 0.0);  // unchanged

  // Other services in place: nothing to read or change.
  AdServices::Use({&house_->mediation(), &house_->openAds(), &crash_, nullptr});
  EXPECT_EQ(HouseAdsState(), (nlohmann::json{{"houseAds", false}}));
  EXPECT_FALSE(SetHouseAdsFill(nlohmann::json::parse(R"({"rewarded":false})")));
}

}  // namespace
}  // namespace game::test
