// The game against `fusecraft serve` on a loopback port: the remote configuration it serves
// reaches the game's settings, and the events of a fresh install reach its collector.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/e2e/PlayerScript.h"
#include "tests/e2e/ServeProcess.h"

namespace fc::test {
namespace {

// Builds one event parameter in the form the collector returns it, so a whole entry can be
// compared at once. The JSON type of the value counts too: "1" and 1 are not equal.
json Param(const std::string& name, const char* type, json value) {
  return {{"name", name}, {"type", type}, {"value", value}};
}

TEST(ServicesEndToEnd, RemoteValuesAndTheEventsOfTwoLevelsGoThroughTheServiceHost) {
  TempDir root, serveData, gameData;
  // The temporary stream closes at the end of this statement, so the document is complete on disk
  // before the host starts.
  std::ofstream(std::filesystem::path(root.path()) / "remote-config.json")
      << R"({"inter_frequency": 45, "gem_gift_first_open": 9, "enable_cross_promo": true})";
  Serve serve(root.path(), serveData.path());
  // The URL stays empty when the host's first line held no loopback address, and the game would
  // then have no service to talk to.
  ASSERT_FALSE(serve.url.empty());

  Loop game(gameData.path(), "2024-03-05T09:00:00+07:00", {"--services", serve.url});
  ASSERT_TRUE(game.Ready());
  ASSERT_TRUE(game.AcceptConsent());
  json s = game.WaitForLevel();
  ASSERT_EQ(s["scene"], "LevelBase") << s.dump();

  json rc = game.Send({{"cmd", "remoteConfig"}});
  EXPECT_EQ(rc["fetchDone"], true) << rc.dump();
  EXPECT_EQ(rc["lastFetch"]["status"], "success") << rc.dump();
  EXPECT_EQ(rc["lastFetch"]["reason"], nullptr);
  EXPECT_EQ(rc["values"]["inter_frequency"], 45);
  EXPECT_EQ(rc["values"]["enable_cross_promo"], true);
  // This key and the next are not in the document written above, so their values show what the
  // game uses when the host leaves a key out.
  EXPECT_EQ(rc["values"]["latest_version_code"], 0);
  EXPECT_EQ(rc["values"]["level_show_cross_promo"], 2);

  int victories = 0;
  // A defeat uses up a round without counting, so six rounds leave room for four defeats.
  for (int round = 0; round < 6 && victories < 2; ++round) {
    s = game.WaitForLevel();
    ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
    // The second tap is sent only when the first is refused. The result is dropped because a round
    // with no purchase is still fought.
    game.Tap("BuyMeleeButton") || game.Tap("BuyRangerButton");
    game.CloseAds();
    ASSERT_TRUE(game.Tap("FightButton")) << game.lastError;
    const std::string popup = game.WaitForOutcome(s);
    ASSERT_FALSE(popup.empty());
    if (popup == "PopupVictory") ++victories;
    // The first result popup offers only the free spin, so its collect tap is refused and the spin
    // button is used instead.
    if (!game.Tap(popup + "_skipButton")) {
      ASSERT_TRUE(game.Tap(popup + "_moreGemButton"));
    }
  }
  ASSERT_EQ(victories, 2);
  game.WaitForLevel();

  // What the game sent, as its automation lists it.
  json local = game.Send({{"cmd", "analytics"}, {"since", 0}});
  ASSERT_EQ(local["ok"], true);
  // The collector has every event once the queue has drained.
  json events;
  // The local list was taken once, while stepping the game may add events, hence "at least as
  // many" and not "equal". An unanswered request gives null, which the array check turns into
  // another try, up to 40 times 60 frames.
  for (int i = 0; i < 40; ++i) {
    game.Step(60);
    events = serve.Events();
    if (events.is_array() && events.size() >= local["events"].size()) break;
  }
  ASSERT_TRUE(events.is_array());
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e["name"]);
  for (const char* expected : {"campaign_first_open", "level_start", "level_end", "level_win",
                               "general_user_active", "earn_virtual_currency"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

  json starts = serve.Events("level_start");
  ASSERT_GE(starts.size(), 2u);
  const json& first = starts[0];
  EXPECT_EQ(first["service"], "analytics");
  // The checks below go by position, so the count is settled before entries 0 to 3 are read.
  ASSERT_EQ(first["params"].size(), 4u) << first.dump();
  EXPECT_EQ(first["params"][0], Param("level_name", "string", "1"));
  EXPECT_EQ(first["params"][1]["name"], "day");
  EXPECT_EQ(first["params"][1]["type"], "int");
  EXPECT_EQ(first["params"][2]["name"], "session");
  EXPECT_EQ(first["params"][2]["type"], "int");
  // Events number levels from 1, while the state counts from 0: state level 0 is sent as "1".
  EXPECT_EQ(first["params"][3], Param("level", "string", "1"));
  EXPECT_EQ(first["userProperties"]["level_reach"], "1");

  json wins = serve.Events("level_win");
  ASSERT_GE(wins.size(), 2u);
  EXPECT_EQ(wins[0]["params"][0], Param("level", "string", "1"));
  EXPECT_EQ(wins[0]["params"][1]["name"], "time");
  EXPECT_EQ(wins[0]["params"][1]["type"], "string");
  // A win moves on to the next level and a defeat replays the same one, so the second win is level
  // 2 even if a defeat came between.
  EXPECT_EQ(wins[1]["params"][0], Param("level", "string", "2"));
  EXPECT_TRUE(wins[0]["userProperties"].contains("days_playing"));

  // The balance key from the document: the first-open gift.
  json gifts = serve.Events("earn_virtual_currency");
  ASSERT_FALSE(gifts.empty());
  EXPECT_EQ(gifts[0]["params"][0], Param("source", "string", "Init"));
  // The 9 comes from the served document; a fresh install without a host pays 5. The configuration
  // must therefore arrive before the gift is paid.
  EXPECT_EQ(gifts[0]["params"][2], Param("value", "int", 9));

  // Every event is kept once, whatever retries happened (an id is unique within its service).
  std::set<std::string> ids;
  // A repeated service and id pair would collapse in the set and leave it smaller than the list.
  for (const auto& e : events)
    ids.insert(e["service"].get<std::string>() + " " + e["id"].get<std::string>());
  EXPECT_EQ(ids.size(), events.size());
  // The attribution service's events (the ads' shows and revenue) reach the host as sent.
  auto namesOf = [](const json& list, const char* service) {
    std::vector<std::string> out;
    for (const auto& e : list)
      if (e["service"] == service) out.push_back(e["name"]);
    return out;
  };
  // Comparing vectors checks order and repeats as well as which names occur.
  EXPECT_EQ(namesOf(events, "attribution"), namesOf(local["events"], "attribution"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(gameData.path()) / "analytics.jsonl"));
  EXPECT_EQ(game.Quit(), 0);
}

TEST(ServicesEndToEnd, TheHostRefusesMalformedAndOversizedBatchesAndKeepsAnEventOnce) {
  TempDir root, serveData;
  Serve serve(root.path(), serveData.path());
  ASSERT_GT(serve.port, 0);
  httplib::Client client("127.0.0.1", serve.port);
  // The cases run in order against one host, so later ones depend on what earlier ones left
  // stored. The fourth pairs a good event with one lacking an id, and the whole batch is refused.
  // The fifth is 2 MiB of spaces, refused for its size and not as bad JSON. The last two are
  // identical: both are accepted, but the event is stored once.
  struct Case {
    std::string body;
    int status;
  } cases[] = {
      {"not json", 400},
      {R"({"events":{}})", 400},
      {R"({"events":[{"id":"1","name":"x","params":[{"name":"v","type":"int","value":"1"}]}]})",
       400},
      {R"({"events":[{"id":"1","name":"x","params":[]},{"name":"no id","params":[]}]})", 400},
      {std::string(2 << 20, ' '), 413},
      {R"({"events":[{"id":"1","name":"x","params":[{"name":"v","type":"int","value":1}]}]})", 200},
      {R"({"events":[{"id":"1","name":"x","params":[{"name":"v","type":"int","value":1}]}]})", 200},
  };
  for (const auto& c : cases) {
    auto res = client.Post("/analytics/batch", c.body, "application/json");
    ASSERT_TRUE(res) << c.body.substr(0, 60);
    EXPECT_EQ(res->status, c.status) << c.body.substr(0, 60);
  }
  json events = serve.Events();
  ASSERT_EQ(events.size(), 1u) << events.dump();
  // Had the fourth batch's good event been kept, its id "1" with no parameters would have taken
  // the place of this one.
  EXPECT_EQ(events[0]["params"][0]["value"], 1);
  // Without a document in the root the shipped sample is served.
  auto doc = client.Get("/remote-config.json");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->status, 200);
  EXPECT_TRUE(json::parse(doc->body).contains("inter_frequency"));
  // Sending back the ETag just received asks for the document only if it changed, so the answer is
  // 304.
  httplib::Headers again{{"If-None-Match", doc->get_header_value("ETag")}};
  EXPECT_EQ(client.Get("/remote-config.json", again)->status, 304);
}

}  // namespace
}  // namespace fc::test
