// Remote configuration from start to applied values: the fetch over HTTP with its cache,
// throttling and time-out, the key table, conversions and the loading gate.
#include <gtest/gtest.h>

#include <memory>

#include "platform/remoteconfig/RemoteConfigService.h"
#include "src/data/ConfigGame.h"
#include "src/data/GameConfig.h"
#include "src/services/ISCONST.h"
#include "src/services/RemoteConfigController.h"
#include "tests/game/shell/ShellFixture.h"

namespace game::test {
namespace {

// Drives whole starts of the app against a fake web client and checks what reaches the settings.
// Each test sets a route for the configuration address, calls Go() to start loading and run some
// frames, then reads the settings singletons, the log and the recorded requests. The route has to
// be in place before Go(), because the fetch happens during those frames. The store is made
// outside Start, so a second Start on the same store finds the fetch times, tag and values the
// first one left. A new Start begins again from the shipped settings, so a fetched value can be
// told from a left-over one.
constexpr const char* kUrl = "http://svc.test/remote-config.json";

// The body is sent as given, so the same helper serves broken answers such as "oops" or "[1,2]".
// The etag header is set only when a tag is passed.
fc::HttpResponse Json(int status, std::string body, std::string etag = {}) {
  fc::HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  if (!etag.empty()) r.headers["etag"] = etag;
  return r;
}

// One start of the app with the HTTP remote-config service over the run's fake web client.
struct Start {
  // The order matters: the service takes the address of run's web client, and it has to be
  // registered with ShellServices before Go() starts loading.
  explicit Start(fc::MemoryStore& store, fc::platform::HttpRemoteConfigSettings settings = Url())
      : run(store) {
    service = std::make_unique<fc::platform::HttpRemoteConfig>(&run.http, &store, settings);
    ShellServices services{&run.appServices, &run.messaging, &run.urlOpener, &run.http,
                           &run.reachability};
    services.remoteConfig = service.get();
    ShellServices::Use(services);
    // With the consent question still pending, loading would stop at its popup and no test here
    // could finish.
    run.Data().UserData->SetWaitAcceptGDPR(false);
  }
  // Fills in just the address and leaves the rest at the service's defaults, so a test can change
  // a single field, such as maxFetchesPerHour, and pass the result on.
  static fc::platform::HttpRemoteConfigSettings Url() {
    fc::platform::HttpRemoteConfigSettings s;
    s.url = kUrl;
    return s;
  }
  // The check of the kit, the fetch and the applying are spread over frames, so the result can be
  // read only after they have run. The returned controller belongs to run and is valid as long as
  // this Start is.
  RemoteConfigController& Go(int frames = 5) {
    MainController& main = run.StartLoading();
    run.Frames(frames);
    return *main.RemoteConfigController;
  }
  ShellRun run;
  // Declared after run so that it is destroyed first, while the web client it points to still
  // exists.
  std::unique_ptr<fc::platform::HttpRemoteConfig> service;
};

TEST(RemoteConfig, ServerValuesReachTheSettingsInTheTable) {
  fc::MemoryStore store;
  Start start(store);
  // Bare and quoted values are mixed on purpose: "false" and "9" arrive as strings and must still
  // convert to a bool and an integer.
  start.run.http.Route("GET", kUrl, Json(200, R"({"inter_frequency": 45, "enable_cross_promo": true,
                                     "latest_version_code": 7, "enable_gdpr": "false",
                                     "level_show_cross_promo": "9", "gem_win_level": 40})"));
  RemoteConfigController& rc = start.Go();
  EXPECT_TRUE(rc.IsLoaded());
  EXPECT_EQ(ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd, 45);
  EXPECT_FALSE(ISCONST::Get().RemoteConfig.EnableGDPR);
  // Keys the server leaves out keep the integration settings.
  EXPECT_EQ(ISCONST::Get().RemoteConfig.FirstLevelShowRate, 5);
  EXPECT_TRUE(ConfigGame::Get().EnableCrossPromo);
  EXPECT_EQ(ConfigGame::Get().LastestVersionCode, 7);
  EXPECT_EQ(ConfigGame::Get().LevelForStartShowCrossPromo, 9);
  EXPECT_EQ(GameConfig::Instance().gemWinLevel, 40);
  auto& log = start.run.log();
  EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
  EXPECT_TRUE(log.Contains("Fetching data..."));
  EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
  EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time 2024-03-05"));
  ASSERT_EQ(start.run.http.RequestsTo(kUrl).size(), 1u);
  // Url() sets no time-out, so these 5 seconds are not a value chosen by the test.
  EXPECT_DOUBLE_EQ(start.run.http.RequestsTo(kUrl)[0].timeoutSeconds, 5);
}

// The registered default for this key is 0 while the shipped setting is 1. A successful fetch
// without the key applies the default and gives 0; a failed fetch applies nothing and leaves 1. A
// body that is valid JSON but not an object counts as failed.
TEST(RemoteConfig, LatestVersionCodeIsZeroOnlyAfterASuccessfulFetchWithoutIt) {
  struct Case {
    const char* name;
    fc::HttpResponse answer;
    int32_t expected;
  } cases[] = {
      {"success without the key", Json(200, R"({"inter_frequency": 45})"), 0},
      {"server error", Json(500, "oops"), 1},
      {"offline", Json(0, ""), 1},
      {"not an object", Json(200, "[1,2]"), 1},
  };
  for (auto& c : cases) {
    fc::MemoryStore store;
    Start start(store);
    // Status 0 stands for no answer at all, and Json() takes no error text, so it is added here.
    if (c.answer.status == 0) c.answer.error = "could not connect";
    start.run.http.Route("GET", kUrl, c.answer);
    RemoteConfigController& rc = start.Go();
    EXPECT_TRUE(rc.IsLoaded()) << c.name;
    EXPECT_EQ(ConfigGame::Get().LastestVersionCode, c.expected) << c.name;
  }
}

// Values are cut to 32 bits, not clamped or rejected: 4294967341 is 2^32 + 45 and gives 45,
// 2147483648 is 2^31 and wraps to INT32_MIN, and 8589934597 is 2 * 2^32 + 5 and gives 5. The last
// one is quoted, so strings take the same cut.
TEST(RemoteConfig, IntegersPastThirtyTwoBitsKeepTheirLowBits) {
  struct Case {
    const char* value;
    int32_t expected;
  } cases[] = {{"4294967341", 45}, {"-1", -1}, {"2147483648", INT32_MIN}, {"\"8589934597\"", 5}};
  for (const auto& c : cases) {
    fc::MemoryStore store;
    Start start(store);
    start.run.http.Route("GET", kUrl,
                         Json(200, std::string(R"({"inter_frequency": )") + c.value + "}"));
    start.Go();
    EXPECT_EQ(ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd, c.expected) << c.value;
  }
}

// Keys are applied one by one with no rollback. The 8 is already in place when "soon" fails,
// inter_frequency keeps its shipped 30, and the cross-promotion key is not reached although its
// own value is good.
TEST(RemoteConfig, AValueThatDoesNotConvertStopsTheLaterKeys) {
  fc::MemoryStore store;
  Start start(store);
  // "inter_frequency" comes after "first_time_show_inter" and before "enable_cross_promo".
  start.run.http.Route("GET", kUrl, Json(200, R"({"first_time_show_inter": 8,
      "inter_frequency": "soon", "enable_cross_promo": true, "gem_win_level": 40})"));
  RemoteConfigController& rc = start.Go();
  EXPECT_TRUE(rc.IsLoaded());
  EXPECT_EQ(ISCONST::Get().RemoteConfig.LevelStartForShowInterAd, 8);
  EXPECT_EQ(ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd, 30);
  EXPECT_FALSE(ConfigGame::Get().EnableCrossPromo);
  // The balance keys are still read.
  EXPECT_EQ(GameConfig::Instance().gemWinLevel, 40);
  EXPECT_TRUE(
      start.run.log().Contains("RemoteConfig: the value of inter_frequency is not an integer"));
}

TEST(RemoteConfig, FailuresLeaveTheShippedValuesAndLetLoadingFinish) {
  struct Case {
    const char* name;
    std::string url;
    const char* line;
  } cases[] = {
      {"no url", "", "Fetch failed for unknown reason"},
      {"silent server", kUrl, "Fetch failed for unknown reason"},
  };
  for (const auto& c : cases) {
    fc::MemoryStore store;
    auto settings = Start::Url();
    settings.url = c.url;
    Start start(store, settings);
    fc::HttpResponse timeout;
    timeout.error = "Timeout was reached";
    // The route is set even for the case without an address, so its count of 0 requests shows that
    // nothing was sent.
    start.run.http.Route("GET", kUrl, timeout, 3);
    RemoteConfigController& rc = start.Go(8);
    EXPECT_TRUE(rc.IsLoaded()) << c.name;
    EXPECT_TRUE(start.run.log().Contains("Fetch encountered an error.")) << c.name;
    EXPECT_TRUE(start.run.log().Contains(c.line)) << c.name;
    EXPECT_EQ(ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd, 30) << c.name;
    EXPECT_EQ(ConfigGame::Get().LastestVersionCode, 1) << c.name;
    EXPECT_EQ(start.run.http.RequestsTo(kUrl).size(), c.url.empty() ? 0u : 1u) << c.name;
  }
}

TEST(RemoteConfig, AThrottledFetchLeavesEverySettingAndReportsItsEnd) {
  fc::MemoryStore store;
  auto settings = Start::Url();
  // One fetch uses up the whole hour's allowance, so the second start is refused.
  settings.maxFetchesPerHour = 1;
  {
    Start first(store, settings);
    first.run.http.Route("GET", kUrl, Json(200, R"({"inter_frequency": 45})"));
    first.Go();
    EXPECT_EQ(ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd, 45);
  }
  Start second(store, settings);
  second.run.http.Route("GET", kUrl, Json(200, R"({"inter_frequency": 99})"));
  RemoteConfigController& rc = second.Go();
  EXPECT_TRUE(rc.IsLoaded());
  // An hour after the first fetch (the world's clock is at 02:00 UTC).
  EXPECT_TRUE(second.run.log().Contains("Fetch throttled until 2024-03-05T03:00:00"));
  // Neither the 45 fetched by the first run nor the 99 waiting on the route: a throttled fetch
  // does not apply the stored values either.
  EXPECT_EQ(ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd, 30);
  EXPECT_TRUE(second.run.http.RequestsTo(kUrl).empty());
  auto info = second.service->Info();
  EXPECT_EQ(info.status, fc::platform::LastFetchStatus::Failure);
  EXPECT_EQ(info.reason, fc::platform::FetchFailureReason::Throttled);
}

// The 304 has no body, so the 45 can come only from what the first run stored; without it the
// setting would be back at 30. The answer still counts as a completed fetch.
TEST(RemoteConfig, ANotModifiedAnswerKeepsTheValuesLastFetched) {
  fc::MemoryStore store;
  {
    Start first(store);
    first.run.http.Route("GET", kUrl, Json(200, R"({"inter_frequency": 45})", "\"v1\""));
    first.Go();
  }
  Start second(store);
  second.run.http.Route("GET", kUrl, Json(304, ""));
  second.Go();
  auto sent = second.run.http.RequestsTo(kUrl);
  ASSERT_EQ(sent.size(), 1u);
  // The tag goes back exactly as received, with its quotes.
  EXPECT_EQ(sent[0].headers["If-None-Match"], "\"v1\"");
  EXPECT_EQ(ISCONST::Get().RemoteConfig.WaitTimeBetweenShowInterAd, 45);
  EXPECT_TRUE(second.run.log().Contains("Fetch completed successfully!"));
}

TEST(RemoteConfig, DefaultsAreRegisteredInTheTableOrderWithTheSettingsValues) {
  fc::MemoryStore store;
  Start start(store);
  // With no answer from the server, Values() holds just the registered defaults, all as text.
  start.run.http.Route("GET", kUrl, Json(0, ""));
  start.Go();
  auto values = start.service->Values();
  EXPECT_EQ(values["latest_version_code"], "0");
  EXPECT_EQ(values["inter_frequency"], "30");
  EXPECT_EQ(values["enable_gdpr"], "true");
  EXPECT_EQ(values["level_show_cross_promo"], "2");
  EXPECT_EQ(values["check_only_internet_reach_ability"], "true");
  EXPECT_EQ(RemoteConfigController::DefaultKeys().size(), 14u);
  const auto& applied = RemoteConfigController::ApplyKeys();
  // Guards the indexes below. The order is part of the behaviour, since a value that does not
  // convert stops the keys after it.
  ASSERT_EQ(applied.size(), 14u);
  EXPECT_EQ(applied[9], "enable_gdpr");
  EXPECT_EQ(applied[10], "level_start_check_internet");
  EXPECT_EQ(applied[11], "check_only_internet_reach_ability");
  EXPECT_EQ(applied[12], "enable_cross_promo");
  EXPECT_EQ(applied[13], "level_show_cross_promo");
}

TEST(RemoteConfig, SwitchedOffTheLoadingScreenDoesNotWait) {
  fc::MemoryStore store;
  Start start(store);
  // Has to be off before Go(). If the gate still depended on the fetch, IsLoaded() would stay
  // false here, as the kit gives no answer.
  ConfigGame::Get().EnableRemoteConfig = false;
  start.run.appServices.answer.reset();  // the kit never answers
  RemoteConfigController& rc = start.Go(2);
  EXPECT_TRUE(rc.IsLoaded());
}

}  // namespace
}  // namespace game::test
