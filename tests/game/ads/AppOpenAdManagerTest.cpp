/*
 * Drives AppOpenAdManager against the house network through the life of an app-open ad: load,
 * fallback across three units, expiry, show, close and reload. A typical test asks for a load,
 * runs frames until the delayed answer has been applied, then shows the ad and closes it through
 * its button. Results are read from callback counters, the log and the network's own load counts.
 * Timing matters, since an answer takes half a second and shows are spaced by a configured wait.
 */
#include "src/ads/AppOpenAdManager.h"
#include "tests/game/ads/AdsFixture.h"

namespace game::test {
namespace {

class AppOpenTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // Shows must be 60 s apart. The test with two requests thirty seconds apart depends on this
    // value.
    ISCONST::Get().RemoteConfig.WaitTimeBetweenShowOpenAd = 60;
    manager_.ShowCallback = [this] { ++shows_; };
    manager_.CloseCallback = [this] { ++closes_; };
    manager_.ShowFailCallback = [this] { ++showFails_; };
    manager_.PaidCallback = [this](const fc::platform::AdValue& v) {
      paidMicros_ += v.valueMicros;
    };
  }
  int Loads(const std::string& unit) {
    auto units = house_->State()["units"];
    // A unit that has not been requested has no entry, so the lookup is guarded and gives 0.
    return units.contains(unit) ? units[unit]["loads"].get<int>() : 0;
  }
  // Shows the waiting ad, lets it run and closes it.
  void ShowAndClose() {
    // Takes eight frames when it succeeds: three, two for the tap, and three more. The close also
    // starts the next load.
    manager_.ShowAdIfAvailable();
    world_.Frames(3);
    ASSERT_TRUE(CloseAd());
    world_.Frames(3);
  }

  // Being a member of the derived fixture, it is destroyed before the network and the world held
  // by AdsTest.
  AppOpenAdManager manager_;
  int shows_ = 0, closes_ = 0, showFails_ = 0;
  int64_t paidMicros_ = 0;
};

TEST_F(AppOpenTest, TheLoadResultIsAppliedOnTheMainThreadAFrameLater) {
  manager_.LoadAd();
  EXPECT_TRUE(world_.log().Contains("[Open Ads] adUnit: test-open-1 - test-open-2 - test-open-3"));
  world_.Frames(30);  // the service answers in this frame
  EXPECT_FALSE(manager_.IsAdAvailable());
  // The answer arrives in frame 30 but is applied in frame 31, so the ad becomes available one
  // frame after the service has spoken.
  world_.Frames(1);
  EXPECT_TRUE(manager_.IsAdAvailable());
  EXPECT_EQ(Loads("test-open-1"), 1);
}

TEST_F(AppOpenTest, WhenTheFirstUnitFailsTheSecondServesAndIsTriedFirstNextTime) {
  UseSettings(R"({"units": {"test-open-1": {"fill": false}}})");
  manager_.LoadAd();
  world_.Seconds(2);
  EXPECT_TRUE(manager_.IsAdAvailable());
  EXPECT_EQ(manager_.adUnitIndex(), 2);
  EXPECT_TRUE(world_.log().Contains("Failed to load OPEN AD the ad. (reason: No fill), adUnit 1"));
  ShowAndClose();  // the close loads the next ad
  world_.Seconds(1);
  // Unit 1 was asked once and failed. Unit 2 served the first ad and, because the index stayed at
  // 2, also the one loaded at the close, which makes 1 + 1 = 2.
  EXPECT_EQ(Loads("test-open-1"), 1);
  EXPECT_EQ(Loads("test-open-2"), 2);
  EXPECT_TRUE(manager_.IsAdAvailable());
}

TEST_F(AppOpenTest, WhenAllThreeUnitsFailTheIndexGoesBackToOneWithoutAFourthRequest) {
  // Each request uses up one entry, so the three units fail in turn. Once the list is used up, the
  // later fourth request is filled.
  UseSettings(R"({"openAd": {"fill": [false, false, false]}})");
  manager_.LoadAd();
  world_.Seconds(5);
  EXPECT_FALSE(manager_.IsAdAvailable());
  for (int unit = 1; unit <= 3; ++unit)
    EXPECT_EQ(
        LogCount(fmt::format("Failed to load OPEN AD the ad. (reason: No fill), adUnit {}", unit)),
        1);
  EXPECT_EQ(manager_.adUnitIndex(), 1);
  EXPECT_EQ(house_->network().counters(fc::platform::AdKind::OpenAd).loads, 3);
  // The next request starts again from the first unit.
  manager_.ShowAdIfAvailable();
  world_.Seconds(1);
  EXPECT_EQ(Loads("test-open-1"), 2);
  EXPECT_TRUE(manager_.IsAdAvailable());
  // The request found no ad and only started a load. The ad is not shown by itself when it
  // arrives.
  EXPECT_EQ(shows_, 0);
}

TEST_F(AppOpenTest, AnAdLoadedFourHoursAgoIsNotShownAndTheRequestLoadsAFreshOne) {
  manager_.LoadAd();
  world_.Seconds(1);
  // The ad was applied about half a second before the end of the first second, so its age is now
  // about 14398.5 s, just under the limit of 14400 s. The two seconds added below take it to about
  // 14400.5 s.
  world_.clock().AdvanceSeconds(4 * 3600 - 2);
  EXPECT_TRUE(manager_.IsAdAvailable());
  world_.clock().AdvanceSeconds(2);
  EXPECT_FALSE(manager_.IsAdAvailable());
  manager_.ShowAdIfAvailable();
  EXPECT_EQ(shows_, 0);
  EXPECT_FALSE(house_->network().fullScreenShown());
  world_.Seconds(1);
  EXPECT_EQ(Loads("test-open-1"), 2);
  EXPECT_TRUE(manager_.IsAdAvailable());
}

TEST_F(AppOpenTest, TwoRequestsThirtySecondsApartShowOneAdAtMost) {
  manager_.LoadAd();
  world_.Seconds(1);
  ShowAndClose();
  EXPECT_EQ(shows_, 1);
  world_.Seconds(1);
  ASSERT_TRUE(manager_.IsAdAvailable());  // loaded again at the close
  world_.Seconds(30 - 1 - 0.2);           // 30 s after the first request
  manager_.ShowAdIfAvailable();
  EXPECT_EQ(shows_, 1);
  // ShowAndClose took eight frames, about 0.13 s, so the second request came at about 29.93 s. The
  // third comes at about 60.43 s, past the 60 s wait.
  world_.Seconds(30.5);
  manager_.ShowAdIfAvailable();
  EXPECT_EQ(shows_, 2);
}

TEST_F(AppOpenTest, ALoadAskedForWhileAnAdWaitsKeepsTheAdAndReportsAFailedShow) {
  manager_.LoadAd();
  world_.Seconds(1);
  manager_.LoadAd();
  // The refused load is reported through ShowFailCallback, although no show was asked for.
  EXPECT_EQ(showFails_, 1);
  EXPECT_TRUE(manager_.IsAdAvailable());
  world_.Seconds(1);
  EXPECT_EQ(house_->network().counters(fc::platform::AdKind::OpenAd).loads, 1);
}

TEST_F(AppOpenTest, ALoadAskedForWhileOneIsOnItsWayIsNotMadeTwice) {
  UseSettings(R"({"openAd": {"fill": [false, true]}})");
  manager_.LoadAd();
  manager_.LoadAd();  // a second chain would move the unit index on the first one's failure
  world_.Seconds(3);
  // Unit 1 uses the false entry and unit 2 the true one, so two loads are exactly one chain.
  EXPECT_EQ(house_->network().counters(fc::platform::AdKind::OpenAd).loads, 2);
  EXPECT_EQ(manager_.adUnitIndex(), 2);
  EXPECT_TRUE(manager_.IsAdAvailable());
}

TEST_F(AppOpenTest, AShownAdRaisesItsCallbacksAndIsReplacedAtItsClose) {
  manager_.LoadAd();
  world_.Seconds(1);
  manager_.ShowAdIfAvailable();
  // ShowCallback runs inside ShowAdIfAvailable, before a frame has passed. The display, impression
  // and paid events need the frames below.
  EXPECT_EQ(shows_, 1);
  EXPECT_TRUE(house_->network().fullScreenShown());
  world_.Frames(3);
  EXPECT_TRUE(manager_.IsShowingAd());
  EXPECT_TRUE(world_.log().Contains("Displayed app open ad"));
  EXPECT_TRUE(world_.log().Contains("Recorded ad impression"));
  EXPECT_TRUE(world_.log().Contains("Received paid event. (currency: USD, value: 1500"));
  EXPECT_EQ(paidMicros_, 1500);
  manager_.ShowAdIfAvailable();  // on screen already: nothing
  EXPECT_EQ(shows_, 1);
  ASSERT_TRUE(CloseAd());
  world_.Frames(2);
  EXPECT_TRUE(world_.log().Contains("Closed app open ad"));
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(manager_.IsShowingAd());
  EXPECT_FALSE(manager_.IsAdAvailable());
  EXPECT_TRUE(manager_.IsLoading());  // the next one is on its way
  world_.Seconds(1);
  EXPECT_TRUE(manager_.IsAdAvailable());
}

TEST_F(AppOpenTest, AnAdThatCannotBePresentedCountsAsClosedAndIsReplaced) {
  // Another full-screen ad holds the screen.
  house_->mediation().Init("app", {{fc::platform::AdKind::Rewarded, "r"}});
  manager_.LoadAd();
  world_.Seconds(1);
  house_->mediation().ShowRewardedVideo();
  manager_.ShowAdIfAvailable();
  // ShowCallback has already run by the time the service refuses the ad. The failure therefore
  // raises CloseCallback, so a caller that paused something on show still gets its matching close.
  EXPECT_EQ(shows_, 1);
  world_.Frames(3);
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(manager_.IsShowingAd());
  EXPECT_EQ(house_->network().counters(fc::platform::AdKind::OpenAd).showFailures, 1);
  EXPECT_TRUE(manager_.IsLoading());
}

TEST_F(AppOpenTest, TheSingleInstanceIsMadeOnFirstUseAndCanBeReplaced) {
  AppOpenAdManager& first = AppOpenAdManager::Instance();
  EXPECT_EQ(&first, &AppOpenAdManager::Instance());
  auto* mine = new AppOpenAdManager;
  // SetInstance takes ownership, so the raw pointer is good only until the next replacement.
  AppOpenAdManager::SetInstance(std::unique_ptr<AppOpenAdManager>(mine));
  EXPECT_EQ(&AppOpenAdManager::Instance(), mine);
  mine->LoadAd();
  AppOpenAdManager::SetInstance(nullptr);  // gone while its load is on its way
  world_.Seconds(1);                       // the answer finds no one, harmlessly
  // The slot was emptied above, so Instance makes a new manager here, one that has not loaded
  // anything.
  EXPECT_FALSE(AppOpenAdManager::Instance().IsAdAvailable());
}

}  // namespace
}  // namespace game::test
