// A scripted session of a fresh install played through the game's own flows (first open,
// consent, purchases and a merge, won and lost levels, the wheel, rewarded ads and
// interstitials, the automatic and the tapped unit offer, the gacha, offline earnings, the lucky
// reward, the unlock bonus, the free unit, settings, rating, a cross-promotion strip filled from
// a server on the fake web client, the app-open ad, a tap on the banner, a boss level, and the
// app opened again three days later), then the analytics event table checked row by row against
// what the game sent: name, service, parameters in order with their types (and the values the
// script fixes), and user properties.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/ads/HouseAdViews.h"
#include "src/ads/AdController.h"
#include "src/audio/PopupRate.h"
#include "src/battle/FieldBase.h"
#include "src/battle/GameController.h"
#include "src/battle/PlaceBox.h"
#include "src/combat/Unit.h"
#include "src/combat/UnitStat.h"
#include "src/crosspromo/CrossPromoContainer.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameConfig.h"
#include "src/rewards/PopupFreeUnit.h"
#include "src/rewards/PopupGacha.h"
#include "src/rewards/PopupLuckyReward.h"
#include "src/rewards/PopupOfflineEarning.h"
#include "src/rewards/PopupUnlockUnit.h"
#include "src/rewards/PopupVictory.h"
#include "src/scenes/BootScenes.h"
#include "src/services/AnalyticController.h"
#include "src/shell/PopupAlert.h"
#include "src/util/GameContext.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/game/services/AnalyticShape.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TinyPng.h"

namespace game::test {
namespace {

std::string Shape(const AnalyticEvent& e) { return ParameterShape(e, "|"); }

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= s.size() && !s.empty()) {
    const size_t bar = s.find('|', from);
    out.push_back(s.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return out;
}

// Whether the event's parameters are, in order, the expected "name:type" entries; an entry
// with "=value" must match the value too.
bool Fits(const AnalyticEvent& e, const std::string& expected) {
  const std::vector<std::string> want = Split(expected), got = Split(Shape(e));
  if (want.size() != got.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    const bool withValue = want[i].find('=') != std::string::npos;
    const std::string have = withValue ? got[i] : got[i].substr(0, got[i].find('='));
    if (have != want[i]) return false;
  }
  return true;
}

class Session {
 public:
  Session() : f(std::make_unique<FlowRun>(store, true)) {
    UseAds(*f);
    // A fresh install: the consent question is asked at loading.
    f->run.Data().UserData->SetWaitAcceptGDPR(true);
  }
  // The app ends and is opened again `now` (its fake clock), over the same store.
  void Reopen(const char* now) {
    f.reset();
    f = std::make_unique<FlowRun>(store, true, now);
    UseAds(*f);
  }
  // Every kind fills at once, the full-screen ads close themselves after a short countdown,
  // and every impression carries revenue.
  static void UseAds(FlowRun& f) {
    f.houseAds = std::make_unique<fc::platform::HouseAds>(fc::platform::HouseAdSettings::FromJson(
        {{"interstitial", {{"latency", 0.1}, {"countdown", 0.5}, {"revenue", 0.02}}},
         {"rewarded", {{"latency", 0.1}, {"countdown", 0.5}, {"revenue", 0.03}}},
         {"banner", {{"latency", 0.1}}},
         {"openAd", {{"latency", 0.1}, {"countdown", 0.5}, {"revenue", 0.004}}},
         {"autoClose", true}}));
    AdServices::Use({&f.houseAds->mediation(), &f.houseAds->openAds(), nullptr, f.houseAds.get()});
  }

  MainController& Main() { return *f->run.Main(); }
  AnalyticController& Analytics() { return *Main().AnalyticController; }
  GameController& Game() { return *Main().Game; }
  UserData& User() { return *f->run.Data().UserData; }
  SaveGameData& Save() { return *f->run.Data().SaveGameData; }
  PopupController& Popups() { return f->Popups(); }

  bool Tap(const std::string& name) {
    auto answer = f->run.Tap(name);
    if (!answer.value("ok", false))
      ADD_FAILURE() << name << ": " << answer.dump() << " alert: "
                    << (f->Shown("PopupAlert") ? Popups().PopupAlert->DescText->text : "");
    return answer.value("ok", false);
  }
  bool OverlayShown() { return f->houseAds->State().value("overlayShown", false); }
  // Steps until the full-screen ad on screen has closed itself.
  void WatchAd() {
    for (int i = 0; i < 600 && !OverlayShown(); ++i) f->run.Frames(1);
    for (int i = 0; i < 600 && OverlayShown(); ++i) f->run.Frames(1);
    f->run.Frames(2);
    // The next rewarded ad loads before the script goes on.
    for (int i = 0; i < 600 && !f->houseAds->mediation().IsRewardedVideoAvailable(); ++i)
      f->run.Frames(1);
  }
  // Steps until the level scene is up with its controller; the popups a level start may open
  // (the rating request, the free unit) are put away, as a player in a hurry would.
  void WaitForLevel() {
    for (int i = 0; i < 600 && !(Main().Game && !Game().IsPlaying()); ++i) f->run.Frames(1);
    f->run.Seconds(1.5);
    Popups().HideAll();
    f->run.Frames(1);
  }
  // A unit of `team` with a blow that fells anything.
  Unit* Strongest(Team team) {
    for (Unit* u : Game().GatherUnits())
      if (u->team == team) {
        auto stat = std::make_shared<UnitStat>(*u->stat);
        stat->damage = 100000000;
        u->stat = stat;
        return u;
      }
    return nullptr;
  }
  // Ends the running fight: every unit of `losers` falls.
  void Fell(Team losers) {
    Unit* killer = Strongest(losers == Team::Enemy ? Team::Player : Team::Enemy);
    ASSERT_NE(killer, nullptr);
    for (Unit* u : Game().GatherUnits())
      if (u->team == losers) u->TakeDamage(killer);
    f->run.Seconds(3);  // the result popup opens 2.5 s after the end
  }
  // A finger drags the unit on `from` over `to` and lifts.
  void DragCell(int from, int to) {
    FieldBase& board = *Game().board();
    fc::Camera& cam = *board.camera();
    auto screen = [&](fc::Vec3 w) {
      fc::Vec3 s = cam.WorldToScreenPoint(w);
      return fc::Vec2(s.x, s.y);
    };
    Unit* unit = board.CellAt(from)->currentUnit.Get();
    ASSERT_NE(unit, nullptr);
    const fc::Vec2 a = screen(unit->collider()->bounds().center);
    const fc::Vec2 b =
        screen(board.CellAt(to)->position() + fc::Vec3(0.f, FieldBase::kDragHeight, 0.f));
    fc::Input::Feed({0, fc::TouchPhase::Began, a});
    f->run.Frames(1);
    for (int i = 1; i <= 10; ++i) {
      fc::Input::Feed({0, fc::TouchPhase::Moved, a + (b - a) * (float(i) / 10.f)});
      f->run.Frames(1);
    }
    f->run.Frames(20);
    fc::Input::Feed({0, fc::TouchPhase::Ended, b});
    f->run.Frames(2);
  }
  size_t Sent() { return Analytics().sent().size(); }
  // A cross-promotion server on the fake web client, promoting one app with a picture.
  void ServeCrossPromotion() {
    GameContext& context = GameContext::Of(f->run.engine());
    context.host.http = &f->run.http;
    context.host.dataDir = data.path();
    ISCONST::Get().General.SERVER_API_URL_FORMAT = "http://promo.test/api/{0}";
    ISCONST::Get().General.PackageName = "com.fusecraft.session";
    ConfigGame::Get().EnableCrossPromo = true;
    ConfigGame::Get().LevelForStartShowCrossPromo = 1;
    fc::HttpResponse list;
    list.status = 200;
    list.body = nlohmann::json{{"success", true},
                               {"data",
                                {{{"package_name", "com.example.other"},
                                  {"url_asset", "http://promo.test/media/other.png"},
                                  {"v", 1},
                                  {"type", 0}}}}}
                    .dump();
    f->run.http.Route(
        "GET", "http://promo.test/api/crossApps?package_name=com.fusecraft.session&operation=0",
        list);
    fc::HttpResponse picture;
    picture.status = 200;
    picture.body = fc::test::kTinyPng;
    f->run.http.Route("GET", "http://promo.test/media/other.png", picture);
  }

  fc::MemoryStore store;
  fc::test::TempDir data;
  std::unique_ptr<FlowRun> f;
};

TEST(AnalyticSession, TheEventTableRowByRowAgainstAScriptedSession) {
  Session s;

  // --- first open: loading, consent, the first level -------------------------------------
  s.f->run.Load(ShellStartScene());
  for (int i = 0; i < 600 && !fc::GameObject::Find("PopupGDPR_BtnAccpet"); ++i) s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupGDPR_BtnAccpet"));
  for (int i = 0; i < 900 && !s.f->run.SceneLoaded(kLevelBaseScene); ++i) s.f->run.Frames(1);
  s.WaitForLevel();
  s.f->run.Seconds(2);  // the interstitial and the banner load
  // Pacing that lets every interstitial through, and the ad buttons from the first level.
  auto& rc = ISCONST::Get().RemoteConfig;
  rc.LevelStartForShowInterAd = 0;
  rc.WaitTimeBetweenShowInterAd = 0;
  rc.WaitTimeAfterShowVideoAd = 0;
  rc.LevelForTutorial = 0;
  rc.ShowInterWhenClickButton = false;
  s.ServeCrossPromotion();
  // Offers from the first level: the replay after the first defeat opens one by itself.
  GameConfig::Instance().levelsForShowOffer = 0;

  // --- purchases and a merge -------------------------------------------------------------
  s.User().SetGem(100000);
  s.Game().UpdateButtonStatus();
  ASSERT_TRUE(s.Tap("BuyMeleeButton"));
  {
    // The first-open Melee stands on cell 2; the one just bought on the first free cell.
    FieldBase& board = *s.Game().board();
    int bought = -1;
    for (int c = 0; c < 15; ++c)
      if (c != 2 && board.CellAt(c)->currentUnit &&
          board.CellAt(c)->currentUnit->race == Race::Melee)
        bought = c;
    ASSERT_GE(bought, 0);
    const size_t before = s.Sent();
    s.DragCell(bought, 2);
    EXPECT_EQ(board.CellAt(2)->currentUnit->level, 1) << "the two Melee units merged";
    EXPECT_EQ(s.Sent(), before) << "a merge sends no event";
    s.Popups().HideAll();  // the unlock announcement of the new level
  }
  s.User().SetGem(0);
  s.Game().UpdateButtonStatus();
  s.Save().NumVideoAdView = 4;  // this rewarded view is the fifth
  ASSERT_TRUE(s.Tap("BuyRangerAdButton"));
  s.WatchAd();

  // --- a lost level with the first (free) spin of the wheel --------------------------------
  ASSERT_TRUE(s.Tap("FightButton"));
  s.Fell(Team::Player);
  ASSERT_TRUE(s.f->Shown("PopupDefeat"));
  ASSERT_FALSE(s.Save().receiveFreeSpin);
  ASSERT_TRUE(s.Tap("PopupDefeat_moreGemButton"));
  s.f->run.Seconds(2);
  s.WaitForLevel();

  // --- a won level collected, with the interstitial after it --------------------------------
  s.Save().NumLevelCompleted = 4;            // the next win is the fifth
  s.Main().LevelSceneManager->GotoLevel(2);  // level index 1: a win leads to index 2
  s.WaitForLevel();
  ASSERT_TRUE(s.Tap("FightButton"));
  s.Fell(Team::Enemy);
  ASSERT_TRUE(s.f->Shown("PopupVictory"));
  // The cross-promotion strip fills from the server and its icon is tapped.
  PopupVictory& victory = *s.Popups().PopupVictory;
  ASSERT_TRUE(victory.crossPromo);
  for (int i = 0; i < 120 && !victory.crossPromo->filled(); ++i) s.f->run.Frames(1);
  ASSERT_TRUE(victory.crossPromo->filled());
  ASSERT_TRUE(s.Tap("PopupVictory_crossPromoSlot0"));
  s.Save().NumInterAdView = 4;  // this interstitial is the fifth
  ASSERT_TRUE(s.Tap("PopupVictory_skipButton"));
  s.WatchAd();
  s.f->run.Seconds(1.5);
  s.WaitForLevel();

  // --- a won level on the wheel for a rewarded ad ------------------------------------------
  ASSERT_TRUE(s.Tap("FightButton"));
  s.Fell(Team::Enemy);
  ASSERT_TRUE(s.f->Shown("PopupVictory"));
  ASSERT_TRUE(s.Tap("PopupVictory_moreGemButton"));
  s.WatchAd();
  s.f->run.Seconds(2);
  s.WaitForLevel();

  // --- the reward popups ------------------------------------------------------------------
  s.Save().receiveFreeGacha = true;
  GameConfig::Instance().gachaRewards.assign(GameConfig::kGachaTrackCells, {GachaReward::Coin, 1});
  s.Popups().PopupGacha->Show();
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupGacha_btnSpinAd"));
  s.WatchAd();
  s.f->run.Seconds(6);
  ASSERT_TRUE(s.Tap("PopupGacha_btnClaim"));
  s.f->run.Seconds(1.5);

  s.Popups().PopupOfflineEarning->Show(300);
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupOfflineEarning_collectButton"));
  s.Popups().PopupOfflineEarning->Show(300);
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupOfflineEarning_collectMoreButton"));
  s.WatchAd();

  s.Popups().PopupLuckyReward->Show(250);
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupLuckyReward_collectButton"));
  s.WatchAd();
  s.f->run.Seconds(2);

  s.Game().CreateUnit(6, Race::Melee, {0, 0, 0}, Team::Player, true);  // a new unit level
  ASSERT_TRUE(s.Popups().PopupUnlockUnit->IsShown());
  ASSERT_TRUE(s.Tap("PopupUnlockUnit_buttonGold"));
  s.WatchAd();
  s.f->run.Seconds(1.5);

  s.Popups().PopupFreeUnit->Show();
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupFreeUnit_meleeUnit"));
  // The interstitial on screen is the last to fill: the reload at its close fails.
  ASSERT_TRUE(s.f->houseAds->SetFill({{"interstitial", false}}));
  ASSERT_TRUE(s.Tap("PopupFreeUnit_claimButton"));
  s.WatchAd();  // the "FreeUnit" interstitial

  // --- unit offers: shown by a tap, rejected, then taken after its ads --------------------
  GameConfig::Instance().enableOfferByAds = true;
  s.Main().LevelSceneManager->RestartLevel();
  s.WaitForLevel();
  std::string icon;
  for (int i = 0; i < 30 && icon.empty(); ++i) {
    for (const char* name : {"UnitOffer_Melee_", "UnitOffer_Ranger_"})
      for (int level = 0; level < 11 && icon.empty(); ++level)
        if (fc::GameObject* g = fc::GameObject::Find(name + std::to_string(level)))
          if (g->activeInHierarchy()) icon = g->name();
    s.f->run.Frames(1);
  }
  ASSERT_FALSE(icon.empty()) << "an offer icon at the level start";
  ASSERT_TRUE(s.Tap(icon));
  ASSERT_TRUE(s.Tap("PopupOffer_BtnClose"));
  s.f->run.Frames(2);
  ASSERT_TRUE(s.Tap(icon));
  for (int ad = 0; ad < 20 && s.f->Shown("PopupOffer"); ++ad) {
    ASSERT_TRUE(s.Tap("PopupOffer_adsButton"));
    s.WatchAd();
  }
  EXPECT_FALSE(s.f->Shown("PopupOffer"));
  s.Popups().HideAll();  // the unlock announcement of the offer's unit

  // --- settings and rating ----------------------------------------------------------------
  ASSERT_TRUE(s.Tap("UIGame_BtnSetting"));
  for (const char* toggle : {"PopupSetting_Music", "PopupSetting_Sound", "PopupSetting_Vibration"})
    ASSERT_TRUE(s.Tap(toggle)) << toggle;
  ASSERT_TRUE(s.Tap("PopupSetting_BtnClose"));
  s.f->run.Frames(2);
  s.Popups().PopupRate->Show();
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupRate_BtnClose"));
  s.f->run.Frames(2);
  s.Popups().PopupRate->Show();
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupRate_Star4"));
  ASSERT_TRUE(s.Tap("PopupRate_BtnRate"));
  s.f->run.Frames(2);

  // --- the app-open ad on return, and a second load while the next one waits --------------
  s.f->run.engine().SetPaused(true);
  s.f->run.engine().SetPaused(false);
  s.WatchAd();
  s.f->run.Seconds(1);
  AppOpenAdManager::Instance().LoadAd();  // the next ad waits already: reported as failed

  // --- a tap on the banner: the mediation reports its screen presented -------------------
  {
    auto count = [&] {
      int n = 0;
      for (const auto& e : s.Analytics().sent()) n += e.name == "ad_banner_show";
      return n;
    };
    const int before = count();
    EXPECT_GE(before, 1) << "the banner shown at the start";
    ASSERT_TRUE(s.Tap(fc::platform::HouseAdBannerView::kBannerName));
    EXPECT_EQ(count(), before + 1);
  }

  // --- a boss level -------------------------------------------------------------------------
  s.Main().LevelSceneManager->LoadBossLevel();
  s.f->run.Frames(3);

  // The mirror's two exceptions: the app-open revenue event has none, the impression's is the
  // adapter's own line.
  auto& log = s.f->run.log();
  EXPECT_FALSE(log.Contains("<color=yellow>paid_ad_impression"));
  EXPECT_TRUE(
      log.Contains("[<color=orange>Analytics</color>] <color=yellow>ad_impression_ironsource "
                   ": ad_platform: Max-ad_format: "));
  EXPECT_TRUE(log.Contains("<color=yellow>level_win : {level : 2; time : "));
  const int32_t levelIndex = s.User().CurrentLevel();
  const std::string level = std::to_string(levelIndex + 1);
  std::vector<AnalyticEvent> sent = s.Analytics().sent();

  // --- the app opened again three days later: the offline earnings are collected ----------
  s.Reopen("2024-03-08T10:00:00");
  s.f->run.Load(ShellStartScene());
  for (int i = 0; i < 900 && !s.f->run.SceneLoaded(kLevelBaseScene); ++i) s.f->run.Frames(1);
  for (int i = 0; i < 300 && !s.f->Shown("PopupOfflineEarning"); ++i) s.f->run.Frames(1);
  ASSERT_TRUE(s.f->Shown("PopupOfflineEarning"));
  s.f->run.Frames(1);
  ASSERT_TRUE(s.Tap("PopupOfflineEarning_collectButton"));
  s.f->run.Frames(2);
  EXPECT_EQ(s.Analytics().sent().front().name, "loading_start") << "a run's list starts afresh";
  sent.insert(sent.end(), s.Analytics().sent().begin(), s.Analytics().sent().end());
  // The first open and its gift are the install's, not the second start's.
  auto count = [&](const char* name, const char* firstParam) {
    int n = 0;
    for (const AnalyticEvent& e : sent) n += e.name == name && Shape(e).rfind(firstParam, 0) == 0;
    return n;
  };
  EXPECT_EQ(count("campaign_first_open", ""), 1);
  EXPECT_EQ(count("earn_virtual_currency", "source:string=Init"), 1);

  // ---- the table -------------------------------------------------------------------------
  struct Row {
    const char* name;
    const char* service;
    std::string params;  // "name:type[=value]|…"
    std::map<std::string, std::string> props = {};
  };
  const Row rows[] = {
      {"loading_start", "analytics", ""},
      {"loading_end", "analytics", "loading_time:int"},
      {"general_user_active", "analytics", "day:int=0|session:int=1"},
      {"campaign_day_0", "analytics", ""},
      {"campaign_session_1", "analytics", ""},
      {"campaign_first_open", "analytics", ""},
      // The second start, three days later.
      {"general_user_active", "analytics", "day:int=3|session:int=2"},
      {"campaign_day_3", "analytics", ""},
      {"campaign_session_2", "analytics", ""},
      {"earn_virtual_currency", "analytics",
       "source:string=OfflineEarning|virtual_currency_name:string=Gem|value:int|day:int=3|"
       "session:int=2"},
      {"general_accept_gdpr", "analytics", ""},
      {"tutorial_begin", "analytics", ""},
      {"level_start",
       "analytics",
       "level_name:string=1|day:int=0|session:int=1|level:string=1",
       {{"level_reach", "1"}}},
      {"level_start", "analytics", "level_name:string=boss" + level + "|day:int=0|session:int=1"},
      {"level_end", "analytics", "level_name:string=2|defeat_times:int=1|day:int=0|session:int=1"},
      {"level_win", "analytics", "level:string=2|time:string", {{"days_playing", "0"}}},
      {"level_lose", "analytics", "level:string=1|time:string"},
      {"tutorial_complete", "analytics", ""},
      {"campaign_complete_level_5", "analytics", "day:int=0|session:int=1"},
      {"gameplay_next", "analytics", "level_name:int=2"},
      {"spend_virtual_currency", "analytics",
       "item_name:string=BuyMelee0|virtual_currency_name:string=Gem|value:int|day:int|session:int"},
      {"earn_virtual_currency", "analytics",
       "source:string=Init|virtual_currency_name:string=Gem|value:int|day:int=0|session:int=1"},
      // The defeat popup's position name is its own, set where the popup is built.
      {"earn_virtual_currency", "analytics",
       "source:string=LoseLevel|virtual_currency_name:string=Gem|value:int|day:int|session:int"},
      {"earn_virtual_currency", "analytics",
       "source:string=WinLevel|virtual_currency_name:string=Gem|value:int|day:int|session:int"},
      {"earn_virtual_currency", "analytics",
       "source:string=Gacha|virtual_currency_name:string=Gem|value:int|day:int|session:int"},
      {"earn_virtual_currency", "analytics",
       "source:string=OfflineEarning|virtual_currency_name:string=Gem|value:int=300|day:int|"
       "session:int"},
      {"earn_virtual_currency", "analytics",
       "source:string=LuckyReward|virtual_currency_name:string=Gem|value:int=250|day:int|"
       "session:int"},
      {"earn_virtual_currency", "analytics",
       "source:string=UnlockUnit|virtual_currency_name:string=Gem|value:int|day:int|session:int"},
      {"ad_video_show", "analytics", "ad_video_position:string=BuyRanger"},
      {"rewarded_video_show", "analytics", "level:string=1|placement:string=BuyRanger"},
      {"rewarded_video_show", "attribution", "level:string=1|placement:string=BuyRanger"},
      {"ad_video_reward", "analytics",
       "ad_video_position:string=BuyRanger|ad_video_rewardType:string=Unit"},
      {"ad_video_reward", "analytics",
       "ad_video_position:string=PopupVictory|ad_video_rewardType:string=Gem"},
      {"ad_video_reward", "analytics",
       "ad_video_position:string=PopupGacha|ad_video_rewardType:string=Gem"},
      {"ad_video_reward", "analytics",
       "ad_video_position:string=OfflineEarning|ad_video_rewardType:string=Gem"},
      {"ad_video_reward", "analytics",
       "ad_video_position:string=LuckyReward|ad_video_rewardType:string=Gem"},
      {"ad_video_reward", "analytics",
       "ad_video_position:string=PopupUnlockUnit|ad_video_rewardType:string=Gem"},
      {"ad_video_reward", "analytics",
       "ad_video_position:string=PopupOffer|ad_video_rewardType:string=Unit"},
      {"interstitial_show", "analytics", "level:string=2|placement:string=Victory"},
      {"interstitial_show", "attribution", "level:string=2|placement:string=Victory"},
      {"interstitial_show", "analytics", "level:string|placement:string=FreeUnit"},
      {"ad_inter_show", "analytics", ""},
      {"ad_inter_load_success", "analytics", "ad_inter_position:string"},
      {"ad_inter_load_failed", "analytics", "ad_inter_position:string=FreeUnit"},
      {"ad_banner_show", "analytics", ""},
      {"campaign_ad_video_view_5", "analytics", "day:int=0|session:int=1"},
      {"campaign_ad_inter_view_5", "analytics", "day:int=0|session:int=1"},
      {"campaign_ad_total_view_5", "analytics", "day:int=0|session:int=1"},
      {"ad_open_show", "analytics", "app_open_result:string=success"},
      {"ad_open_show", "analytics", "app_open_result:string=failed"},
      {"paid_ad_impression", "analytics",
       "valuemicros:int=4000|currency:string=USD|precision:string|adunitid:string|"
       "network:string=Unknown|value:double"},
      {"ad_impression_ironsource", "analytics",
       "ad_platform:string=Max|ad_format:string|currency:string=USD|value:double"},
      {"ad_revenue", "attribution",
       "monetization_network:string|mediation_network:string=ironsource|revenue:double|"
       "currency:string=USD|type:string"},
      {"ad_revenue", "attribution",
       "monetization_network:string=Unknown|mediation_network:string=google_admob|"
       "revenue:double|currency:string=USD|type:string=OpenAd"},
      {"unit_offer_show", "analytics",
       "offer_name:string|level_name:string|offer_show_type:string=click_offer"},
      {"unit_offer_show", "analytics",
       "offer_name:string|level_name:string=1|offer_show_type:string=auto_show"},
      {"unit_offer_buy", "analytics",
       "offer_name:string|level_name:string|offer_buy_type:string=ad"},
      {"unit_offer_reject", "analytics", "offer_name:string|level_name:string"},
      {"rate_show", "analytics", "rate_position:int=" + std::to_string(levelIndex)},
      {"rate_submit", "analytics", "rate_star:int=4"},
      {"rate_not_now", "analytics", ""},
      {"setting_music", "analytics", "value:int=0"},
      {"setting_sound", "analytics", "value:int=0"},
      {"setting_vibrate", "analytics", "value:int"},
      {"cross_icon_show", "analytics",
       "cross_icon_position:string=PopupVictory|cross_icon_package:string=com.example.other"},
      {"cross_icon_click", "analytics",
       "cross_icon_position:string=PopupVictory|cross_icon_package:string=com.example.other"},
      {"cross_promo_impression", "attribution",
       "app_id:string=com.example.other|campaign:string=ListIcon"},
      {"cross_promo_click", "attribution",
       "app_id:string=com.example.other|campaign:string=ListIcon"},
  };
  for (const Row& row : rows) {
    bool found = false;
    std::string seen;
    for (const AnalyticEvent& e : sent) {
      if (e.name != row.name || e.service != row.service) continue;
      seen += "\n  " + Shape(e);
      if (!Fits(e, row.params)) continue;
      bool props = true;
      for (const auto& [k, v] : row.props) {
        auto it = e.userProperties.find(k);
        props = props && it != e.userProperties.end() && it->second == v;
      }
      if (props) found = true;
    }
    EXPECT_TRUE(found) << row.service << " " << row.name << " " << row.params
                       << "\nsent with that name:" << seen;
  }
  // Every event the game sent is a row of the table (the prefixed names by their prefix).
  for (const AnalyticEvent& e : sent) {
    bool known = false;
    for (const Row& row : rows) known = known || e.name == row.name;
    for (const char* prefix :
         {"campaign_day_", "campaign_session_", "campaign_complete_level_",
          "campaign_ad_video_view_", "campaign_ad_inter_view_", "campaign_ad_total_view_"})
      known = known || e.name.rfind(prefix, 0) == 0;
    EXPECT_TRUE(known) << e.service << " " << e.name << " " << Shape(e);
  }
}

// The gates, through a rewarded ad the game really shows: the app-services kit not ready, and
// analytics switched off.
TEST(AnalyticSession, TheKitAndTheSwitchGateTheServicesButNotRevenue) {
  struct Case {
    const char* what;
    bool kitReady;
    bool enabled;
    std::vector<std::string> analytics;    // what reached the analytics service
    std::vector<std::string> attribution;  // what reached the attribution service
    std::vector<std::string> mirrors;      // the console lines, by event
  } cases[] = {
      {"kit not ready",
       false,
       true,
       // The impression's prepared list alone is not held back.
       {"ad_impression_ironsource"},
       {"rewarded_video_show", "ad_revenue"},
       {"Test analytics", "ad_impression_ironsource"}},
      {"analytics switched off",
       true,
       false,
       {},
       {"ad_revenue"},
       {"Test analytics", "ad_impression_ironsource"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fc::MemoryStore store;
    FlowRun f(store);
    f.houseAds = std::make_unique<fc::platform::HouseAds>(fc::platform::HouseAdSettings::FromJson(
        {{"rewarded", {{"latency", 0.1}, {"countdown", 0.5}, {"revenue", 0.03}}},
         {"interstitial", {{"fill", false}}},
         {"banner", {{"fill", false}}},
         {"openAd", {{"fill", false}}},
         {"autoClose", true}}));
    AdServices::Use({&f.houseAds->mediation(), &f.houseAds->openAds(), nullptr, f.houseAds.get()});
    if (!c.kitReady) f.run.appServices.answer = fc::platform::DependencyStatus::UnavailableMissing;
    ConfigGame::Get().EnableAnalytics = c.enabled;
    f.StartGame();
    MainController& main = *f.run.Main();
    const size_t sentBefore = main.AnalyticController->sent().size();
    const size_t deliveredBefore = main.AnalyticController->delivered().size();
    for (int i = 0; i < 120 && !f.houseAds->mediation().IsRewardedVideoAvailable(); ++i)
      f.run.Frames(1);
    main.AnalyticController->AdVideoPositionName = "MoreGem";
    bool paid = false;
    main.AdController->ShowRewardAds([&] { paid = true; });
    f.run.Seconds(2);
    EXPECT_TRUE(paid);

    std::vector<std::string> analytics, attribution, mirrors;
    const auto& delivered = main.AnalyticController->delivered();
    for (size_t i = deliveredBefore; i < delivered.size(); ++i)
      analytics.push_back(delivered[i].name);
    const auto& sent = main.AnalyticController->sent();
    for (size_t i = sentBefore; i < sent.size(); ++i)
      if (sent[i].service == "attribution") attribution.push_back(sent[i].name);
    const std::string prefix = AnalyticController::kMirrorPrefix;
    for (const auto& line : f.run.log().Since(0)) {
      if (line.text.rfind(prefix, 0) != 0) continue;
      std::string rest = line.text.substr(prefix.size());
      mirrors.push_back(rest.substr(0, std::min(rest.find(" : "), rest.find("</color>"))));
    }
    EXPECT_EQ(analytics, c.analytics);
    EXPECT_EQ(attribution, c.attribution);
    EXPECT_EQ(mirrors, c.mirrors);
  }
}

}  // namespace
}  // namespace game::test
