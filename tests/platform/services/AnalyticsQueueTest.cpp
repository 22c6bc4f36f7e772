// The durable analytics queue: delivery in batches, at least once across a kill, back-off after
// a failing collector, the offline bound and the journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/net/FakeHttpClient.h"
#include "engine/storage/MemoryStore.h"
#include "platform/analytics/AnalyticsService.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace fc::platform {
namespace {

constexpr const char* kCollector = "http://svc.test/analytics/batch";

// An empty url stands for having no collector: events are then only kept locally.
QueuedAnalyticsSettings Settings(std::string url = kCollector) {
  QueuedAnalyticsSettings s;
  s.collectorUrl = std::move(url);
  return s;
}

HttpResponse Status(int status) {
  HttpResponse r;
  r.status = status;
  return r;
}

// The event names of every batch POSTed, in order.
std::vector<std::string> Posted(const FakeHttpClient& http) {
  std::vector<std::string> names;
  // A batch that was sent twice contributes its names twice, so comparing with an exact list also
  // catches duplicate deliveries.
  for (const auto& req : http.RequestsTo(kCollector)) {
    const nlohmann::json batch = nlohmann::json::parse(req.body);
    for (const auto& e : batch["events"]) names.push_back(e["name"]);
  }
  return names;
}

// Alternates the queue's turn with the client's, so a request begun in Update() can be answered in
// Poll() and its result handled. It does not move the clock, so no amount of pumping gets past a
// back-off.
void Pump(QueuedAnalytics& q, FakeHttpClient& http, int times = 3) {
  for (int i = 0; i < times; ++i) {
    q.Update();
    http.Poll();
  }
}

TEST(AnalyticsQueue, EventsCarryTypedParametersAndLeaveTheQueueOnceAcknowledged) {
  test::TestWorld world;
  MemoryStore store;
  FakeHttpClient http;
  http.Route("POST", kCollector, Status(200));
  QueuedAnalytics q(&http, &store, Settings());
  // The values are spelled with exact types because the type sent along is taken from them:
  // std::string, int64_t and double become "string", "int" and "double".
  q.LogEvent("level_start", {{"level_name", std::string("1")}, {"day", int64_t{1}}, {"x", 0.5}},
             {{"level_reach", "1"}});
  EXPECT_EQ(q.queued(), 1u);
  Pump(q, http);
  EXPECT_EQ(q.queued(), 0u);
  auto sent = nlohmann::json::parse(http.RequestsTo(kCollector).at(0).body)["events"][0];
  EXPECT_EQ(sent["name"], "level_start");
  EXPECT_EQ(sent["params"][0],
            (nlohmann::json{{"name", "level_name"}, {"type", "string"}, {"value", "1"}}));
  EXPECT_EQ(sent["params"][1]["type"], "int");
  EXPECT_EQ(sent["params"][2]["type"], "double");
  EXPECT_EQ(sent["userProperties"]["level_reach"], "1");
  EXPECT_FALSE(sent["id"].get<std::string>().empty());
  // Acknowledged events must leave the store too, or a restart would send them again. rfind with
  // position 0 matches only at the start of the key, so this is a prefix test.
  for (const auto& key : store.Keys())
    EXPECT_EQ(key.rfind("analytics.queue.", 0), std::string::npos);
}

TEST(AnalyticsQueue, AttributionSendsInAppValuesAsTextsAndRevenueAsATypedEvent) {
  test::TestWorld world;
  MemoryStore store;
  FakeHttpClient http;
  constexpr const char* kRoute = "http://svc.test/attribution/batch";
  http.Route("POST", kRoute, Status(200));
  QueuedAnalyticsSettings settings = Settings(kRoute);
  settings.service = "attribution";
  QueuedAttribution attribution(&http, &store, settings);
  attribution.LogEvent("rewarded_video_show", {{"level", "3"}, {"placement", "MoreGem"}});
  attribution.LogAdRevenue(
      {"house", MediationNetwork::IronSource, 0.02, "USD", {{"type", "interstitial"}}});
  // The same rounds as Pump(), written out because that helper takes the queue type and not this
  // wrapper.
  for (int i = 0; i < 3; ++i) {
    attribution.Update();
    http.Poll();
  }
  EXPECT_EQ(attribution.queue().queued(), 0u);
  // Builds the expected form of one parameter. The braces make a JSON object, as each inner pair
  // starts with a string.
  auto param = [](const char* name, const char* type, nlohmann::json value) {
    return nlohmann::json{{"name", name}, {"type", type}, {"value", value}};
  };
  const auto events = nlohmann::json::parse(http.RequestsTo(kRoute).at(0).body)["events"];
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "rewarded_video_show");
  // The in-app value "3" stays a string, while the revenue below is sent as a double.
  EXPECT_EQ(events[0]["params"], (nlohmann::json{param("level", "string", "3"),
                                                 param("placement", "string", "MoreGem")}));
  EXPECT_EQ(events[1]["name"], "ad_revenue");
  EXPECT_EQ(events[1]["params"],
            (nlohmann::json{param("monetization_network", "string", "house"),
                            param("mediation_network", "string", "ironsource"),
                            param("revenue", "double", 0.02), param("currency", "string", "USD"),
                            param("type", "string", "interstitial")}));
  // The revenue event carries its details as parameters and sets no user properties.
  EXPECT_TRUE(events[1]["userProperties"].empty());
}

TEST(AnalyticsQueue, AQueueSurvivesAKillAndIsDeliveredOnceAfterRestart) {
  test::TestWorld world;
  MemoryStore store;
  std::string firstId;
  {
    // The first queue and its client live only in this block, so the second queue can learn of "a"
    // and "b" from the store alone.
    FakeHttpClient offline;  // no route: as if offline
    QueuedAnalytics q(&offline, &store, Settings());
    q.LogEvent("a", {}, {});
    q.LogEvent("b", {}, {});
    Pump(q, offline);
    EXPECT_EQ(q.queued(), 2u);
    // Killed here: nothing but the store is left.
  }
  FakeHttpClient http;
  http.Route("POST", kCollector, Status(200));
  QueuedAnalytics q(&http, &store, Settings());
  // Both events are back right after construction, before any Update().
  EXPECT_EQ(q.queued(), 2u);
  q.LogEvent("c", {}, {});
  // Twice the usual rounds, which leaves room for more than one batch.
  Pump(q, http, 6);
  // Stored events go out ahead of the new one, and each name appears once.
  EXPECT_EQ(Posted(http), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(q.queued(), 0u);
}

TEST(AnalyticsQueue, AFailingCollectorIsRetriedAfterABackOffAndGetsTheSameIds) {
  test::TestWorld world;
  MemoryStore store;
  FakeHttpClient http;
  http.Route("POST", kCollector, Status(500));
  QueuedAnalytics q(&http, &store, Settings());
  q.LogEvent("a", {}, {});
  // The 500 answer leaves the event queued and starts the back-off; three rounds still make only
  // one request.
  Pump(q, http);
  ASSERT_EQ(http.RequestsTo(kCollector).size(), 1u);
  // Within the back-off nothing is sent.
  Pump(q, http);
  EXPECT_EQ(http.RequestsTo(kCollector).size(), 1u);
  EXPECT_TRUE(world.log().Contains("retrying in 2 s"));
  http.Route("POST", kCollector, Status(200));
  // Passes the 2 s wait that was logged; only the fake clock can end it.
  world.clock().AdvanceSeconds(2.5);
  Pump(q, http);
  auto requests = http.RequestsTo(kCollector);
  ASSERT_EQ(requests.size(), 2u);
  // The id is fixed when the event is queued and not per attempt, so a collector can recognise a
  // repeat if the first delivery did get through.
  EXPECT_EQ(nlohmann::json::parse(requests[0].body)["events"][0]["id"],
            nlohmann::json::parse(requests[1].body)["events"][0]["id"]);
  EXPECT_EQ(q.queued(), 0u);
}

TEST(AnalyticsQueue, OfflineTheQueueKeepsTheNewestAndCountsWhatItDrops) {
  test::TestWorld world;
  MemoryStore store;
  auto settings = Settings("");  // no collector: kept locally
  settings.maxQueued = 3;
  {
    QueuedAnalytics q(nullptr, &store, settings);
    // With room for three, "d" pushes out "a" and "e" pushes out "b", which leaves c, d, e and a
    // drop count of 2.
    for (const char* n : {"a", "b", "c", "d", "e"}) q.LogEvent(n, {}, {});
    EXPECT_EQ(q.queued(), 3u);
    EXPECT_EQ(q.dropped(), 2);
    EXPECT_TRUE(world.log().Contains("dropped the oldest (1 dropped so far)"));
  }
  FakeHttpClient http;
  http.Route("POST", kCollector, Status(200));
  QueuedAnalytics q(&http, &store, Settings());
  // The drop count is kept in the store with the events, so the new queue starts from it.
  EXPECT_EQ(q.dropped(), 2);
  Pump(q, http);
  EXPECT_EQ(Posted(http), (std::vector<std::string>{"c", "d", "e"}));
}

TEST(AnalyticsQueue, TheJournalHoldsOneLinePerEvent) {
  test::TestWorld world;
  test::TempDir dir;
  auto settings = Settings("");
  settings.dataDir = dir.path();
  // Neither a client nor a store is given: the journal needs only the data folder.
  QueuedAnalytics q(nullptr, nullptr, settings);
  q.LogEvent("a", {{"v", int64_t{1}}}, {});
  q.LogEvent("b", {}, {});
  // Read while the queue is still alive, so each line must have reached the file by the time
  // LogEvent() returns.
  std::ifstream in(std::filesystem::path(dir.path()) / "analytics.jsonl");
  std::string line;
  std::vector<std::string> names;
  while (std::getline(in, line)) names.push_back(nlohmann::json::parse(line)["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST(AnalyticsQueue, ABatchTheCollectorRefusesIsDroppedNotRetriedForever) {
  test::TestWorld world;
  MemoryStore store;
  FakeHttpClient http;
  // Unlike the 500 above, a 400 means that sending the same batch again cannot help. Keeping it
  // would block the events behind it.
  http.Route("POST", kCollector, Status(400));
  QueuedAnalytics q(&http, &store, Settings());
  q.LogEvent("a", {}, {});
  Pump(q, http);
  EXPECT_EQ(q.queued(), 0u);
  EXPECT_TRUE(world.log().Contains("the collector refused a batch"));
}

}  // namespace
}  // namespace fc::platform
