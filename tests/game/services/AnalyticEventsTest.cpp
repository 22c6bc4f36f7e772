// The analytics events row by row: each operation's event name, its parameters in order with
// their types, the user properties set, the console mirror and the gating.
#include <gtest/gtest.h>

#include <functional>

#include "src/data/ConfigGame.h"
#include "src/services/AnalyticController.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

// "name:type=value" for each parameter, in order.
std::string Shape(const AnalyticEvent& e) {
  std::string out = e.service + " " + e.name;
  for (const auto& p : e.parameters) {
    out += " " + p.name + ":";
    if (auto* i = std::get_if<int64_t>(&p.value))
      out += "int=" + std::to_string(*i);
    else if (auto* d = std::get_if<double>(&p.value))
      out += "double=" + std::to_string(*d);
    else
      out += "string=" + std::get<std::string>(p.value);
  }
  return out;
}

struct Session {
  Session() : run(store) {
    run.Data().UserData->SetWaitAcceptGDPR(false);
    main = &run.StartLoading();
    run.Frames(3);
    auto& save = *run.Data().SaveGameData;
    save.UserActiveDay = 2;
    save.UserActiveSession = 7;
  }
  AnalyticController& a() { return *main->AnalyticController; }
  fc::MemoryStore store;
  ShellRun run;
  MainController* main = nullptr;
};

TEST(AnalyticEvents, EachOperationSendsItsRowOfTheTable) {
  struct Row {
    std::function<void(AnalyticController&)> call;
    const char* shape;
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
         a.LogAppsFlyerEvent("rewarded_video_show", {{"level", "3"}, {"placement", "x"}});
       },
       "attribution rewarded_video_show level:string=3 placement:string=x"},
  };
  Session s;
  for (const auto& row : rows) {
    const size_t before = s.a().sent().size();
    row.call(s.a());
    ASSERT_EQ(s.a().sent().size(), before + 1) << row.shape;
    EXPECT_EQ(Shape(s.a().sent().back()), row.shape);
  }
  EXPECT_EQ(s.a().userProperties().at("level_reach"), "3");
  EXPECT_EQ(s.a().userProperties().at("days_playing"), "2");
}

TEST(AnalyticEvents, TheMirrorPrintsTheFixedText) {
  Session s;
  auto& log = s.run.log();
  EXPECT_TRUE(
      log.Contains("[<color=orange>Analytics</color>] <color=yellow>Test analytics</color>"));
  s.a().LogLevelWin(4, 31);
  EXPECT_TRUE(
      log.Contains("[<color=orange>Analytics</color>] <color=yellow>level_win : {level : 4; time : "
                   "31}</color>"));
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
  ConfigGame::Get().EnableAnalytics = false;
  const size_t before = s.a().sent().size();
  s.a().LogLevelStart(3);
  s.a().LogAppsFlyerEvent("interstitial_show", {});
  EXPECT_EQ(s.a().sent().size(), before);
  EXPECT_EQ(s.a().userProperties().count("level_reach"), 0u);
}

}  // namespace
}  // namespace game::test
