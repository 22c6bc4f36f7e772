// The analytics events row by row: each operation's event name, its parameters in order with
// their types, the user properties set, the console mirror and the gating.
#include <gtest/gtest.h>

#include <functional>

#include "src/data/ConfigGame.h"
#include "src/services/AnalyticController.h"
#include "src/services/AppsFlyerAnalysticController.h"
#include "tests/game/services/AnalyticShape.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

// The service, the name, then "name:type=value" for each parameter, in order.
std::string Shape(const AnalyticEvent& e) {
  // The space is added only when there are parameters, so an event without any reads "analytics
  // rate_not_now" with nothing after the name.
  const std::string params = ParameterShape(e, " ");
  return e.service + " " + e.name + (params.empty() ? "" : " " + params);
}

// A started game with known numbers. `store` is declared before `run`, which is built on it, so it
// is ready in time and outlives the run. `main` is set in the constructor's body, after all
// members have their first values.
struct Session {
  Session() : run(store) {
    run.Data().UserData->SetWaitAcceptGDPR(false);
    main = &run.StartLoading();
    run.Frames(3);
    auto& save = *run.Data().SaveGameData;
    // Day and session get different numbers, so an event that mixed up the two would show it: the
    // rows below expect day 2 and session 7.
    save.UserActiveDay = 2;
    save.UserActiveSession = 7;
  }
  AnalyticController& a() { return *main->AnalyticController; }
  fc::MemoryStore store;
  ShellRun run;
  MainController* main = nullptr;
};

TEST(AnalyticEvents, EachOperationSendsItsRowOfTheTable) {
  // The events one call sends, in order.
  struct Shapes {
    // Not explicit, so that a row can give its single event as a plain text without another pair
    // of braces.
    Shapes(const char* one) : v{one} {}  // NOLINT: a row of one event reads as its text
    Shapes(std::initializer_list<const char*> all) : v(all) {}
    std::vector<const char*> v;
  };
  // One call and what it must add to the list of sent events. Each lambda takes `auto&`, and
  // std::function fixes that to AnalyticController&.
  struct Row {
    std::function<void(AnalyticController&)> call;
    Shapes shapes;
  } rows[] = {
      {[](auto& a) { a.LogLevelStart(3); },
       "analytics level_start level_name:string=3 day:int=2 session:int=7 level:string=3"},
      {[](auto& a) { a.LogLevelBoss(5); },
       "analytics level_start level_name:string=boss5 day:int=2 session:int=7"},
      {[](auto& a) { a.LogLevelEnd(4, 2); },
       "analytics level_end level_name:string=4 defeat_times:int=2 day:int=2 session:int=7"},
      {[](auto& a) { a.LogLevelWin(4, 31); }, "analytics level_win level:string=4 time:string=31"},
      {[](auto& a) { a.LogLevelLose(4, 12); },
       "analytics level_lose level:string=4 time:string=12"},
      {[](auto& a) { a.LogEconomySpend("BuyMelee0", "Gem", 30); },
       "analytics spend_virtual_currency item_name:string=BuyMelee0 "
       "virtual_currency_name:string=Gem value:int=30 day:int=2 session:int=7"},
      {[](auto& a) { a.LogEconomyEarn("Init", "Gem", 5); },
       "analytics earn_virtual_currency source:string=Init virtual_currency_name:string=Gem "
       "value:int=5 day:int=2 session:int=7"},
      {[](auto& a) { a.LogGeneralUserActive(2, 7); },
       "analytics general_user_active day:int=2 session:int=7"},
      {[](auto& a) { a.LogCampaignEvent("campaign_complete_level_5"); },
       "analytics campaign_complete_level_5 day:int=2 session:int=7"},
      {[](auto& a) { a.LogShowOffer("Melee 5", 12, "auto_show"); },
       "analytics unit_offer_show offer_name:string=Melee 5 level_name:string=12 "
       "offer_show_type:string=auto_show"},
      {[](auto& a) { a.LogBuyOffer("Melee 5", 12, "ad"); },
       "analytics unit_offer_buy offer_name:string=Melee 5 level_name:string=12 "
       "offer_buy_type:string=ad"},
      {[](auto& a) { a.LogRejectOffer("Ranger 4", 12); },
       "analytics unit_offer_reject offer_name:string=Ranger 4 level_name:string=12"},
      {[](auto& a) { a.LogWatchVideoAd("Gem", "PopupVictory"); },
       "analytics ad_video_reward ad_video_position:string=PopupVictory "
       "ad_video_rewardType:string=Gem"},
      {[](auto& a) { a.LogEvent("setting_music", "value", 1); },
       "analytics setting_music value:int=1"},
      {[](auto& a) { a.LogEvent("rate_not_now"); }, "analytics rate_not_now"},
      {[](auto& a) {
         // Goes to the attribution service alone, with the given parameters in their order. The
         // ads' own operations further down send to both services.
         a.LogAppsFlyerEvent("rewarded_video_show", {{"level", "3"}, {"placement", "x"}});
       },
       "attribution rewarded_video_show level:string=3 placement:string=x"},
      // The ads' events, with the last placement names set (level number 5 below).
      {[](auto& a) { a.LogShowVideoAd(); },
       {"analytics ad_video_show ad_video_position:string=MoreGem",
        "analytics rewarded_video_show level:string=5 placement:string=MoreGem",
        "attribution rewarded_video_show level:string=5 placement:string=MoreGem"}},
      {[](auto& a) { a.LogAdInterShow(); },
       {"analytics interstitial_show level:string=5 placement:string=Victory",
        "attribution interstitial_show level:string=5 placement:string=Victory"}},
      {[](auto& a) { a.LogAdInterLoad(true); },
       {"analytics ad_inter_load_success ad_inter_position:string=Victory"}},
      {[](auto& a) { a.LogAdInterLoad(false); },
       {"analytics ad_inter_load_failed ad_inter_position:string=Victory"}},
      {[](auto& a) { a.LogAppOpenShowAd(true); },
       {"analytics ad_open_show app_open_result:string=success"}},
      {[](auto& a) { a.LogAppOpenShowAd(false); },
       {"analytics ad_open_show app_open_result:string=failed"}},
      {[](auto& a) {
         // The list is sent as it is given: no day and session are added, and an int64_t is sent
         // as an int.
         a.LogEventFirebase("paid_ad_impression", {{"valuemicros", int64_t{4000}}});
       },
       {"analytics paid_ad_impression valuemicros:int=4000"}},
  };
  Session s;
  // Stored levels count from 0 and the events from 1, so a stored 4 appears as level 5 in the ads'
  // events.
  s.run.Data().UserData->SetCurrentLevel(4);
  // The ads' operations take no placement argument. They read these two names, so both must be set
  // before the rows run.
  s.a().AdVideoPositionName = "MoreGem";
  s.a().AdInterPositionName = "Victory";
  for (const auto& row : rows) {
    // All rows share one controller, whose list already holds events from the start and the
    // earlier rows. Only what comes after this point belongs to the row.
    const size_t before = s.a().sent().size();
    row.call(s.a());
    const auto& shapes = row.shapes.v;
    // Ends the test on a wrong count, because the loop below would otherwise read past the end of
    // the list. The first expected event names the row in the message.
    ASSERT_EQ(s.a().sent().size(), before + shapes.size()) << shapes[0];
    for (size_t i = 0; i < shapes.size(); ++i)
      EXPECT_EQ(Shape(s.a().sent()[before + i]), shapes[i]);
  }
  // Set by the first row, LogLevelStart(3). The later rows name levels 4, 5 and 12, the boss level
  // among them, but leave this property as it is.
  EXPECT_EQ(s.a().userProperties().at("level_reach"), "3");
  EXPECT_EQ(s.a().userProperties().at("days_playing"), "2");
}

TEST(AnalyticEvents, TheMirrorPrintsTheFixedText) {
  // Starting the game is enough to get the "Test analytics" line. The test has sent no event of
  // its own by then.
  Session s;
  auto& log = s.run.log();
  EXPECT_TRUE(
      log.Contains("[<color=orange>Analytics</color>] <color=yellow>Test analytics</color>"));
  // The mirror shows names and values without their types, with a semicolon between the
  // parameters.
  s.a().LogLevelWin(4, 31);
  EXPECT_TRUE(
      log.Contains("[<color=orange>Analytics</color>] <color=yellow>level_win : {level : 4; time : "
                   "31}</color>"));
  // A 0 is printed like any other value, so switching the sound off is not mistaken for a missing
  // parameter.
  s.a().LogEvent("setting_sound", "value", 0);
  EXPECT_TRUE(log.Contains("<color=yellow>setting_sound : {value : 0}</color>"));
  // A boss level's mirror shows the bare number.
  s.a().LogLevelBoss(5);
  EXPECT_TRUE(log.Contains("<color=yellow>level_start : {level_name : 5; day : 2; session : 7}"));
  // The prepared list goes without a mirror.
  s.a().LogEventFirebase("paid_ad_impression", {{"value", 0.25}});
  EXPECT_FALSE(log.Contains("paid_ad_impression"));
}

TEST(AnalyticEvents, SwitchedOffNothingIsSentButTheMirrorOfLogString) {
  Session s;
  // Turned off after the session has started, so `before` already includes what the start sent.
  ConfigGame::Get().EnableAnalytics = false;
  const size_t before = s.a().sent().size();
  s.a().LogLevelStart(3);
  // An empty parameter list is allowed. The switch covers the attribution events sent this way as
  // well as the analytics ones.
  s.a().LogAppsFlyerEvent("interstitial_show", {});
  EXPECT_EQ(s.a().sent().size(), before);
  // The user property is held back together with its event. The count of 0 also shows that the
  // start alone does not set it.
  EXPECT_EQ(s.a().userProperties().count("level_reach"), 0u);
}

TEST(AnalyticEvents, RevenueGoesToTheAttributionServiceWhateverTheSwitch) {
  Session s;
  ConfigGame::Get().EnableAnalytics = false;
  // The arguments arrive in another order than they are given: "OpenAd", the third, is sent last
  // as the type, and the network value is sent as the text google_admob.
  s.main->AppsFlyerAnalysticController->LogRevenue(MediationNetwork::GoogleAdMob, "Unknown",
                                                   "OpenAd", 0.25, "USD");
  // Calling back() on an empty list is undefined, so the test must stop here if nothing was sent.
  ASSERT_FALSE(s.a().sent().empty());
  // Only the last event is compared, because the start has sent others before it. The amount is a
  // double and is shown with six decimals, so 0.25 reads 0.250000.
  EXPECT_EQ(Shape(s.a().sent().back()),
            "attribution ad_revenue monetization_network:string=Unknown "
            "mediation_network:string=google_admob revenue:double=0.250000 currency:string=USD "
            "type:string=OpenAd");
}

}  // namespace
}  // namespace game::test
