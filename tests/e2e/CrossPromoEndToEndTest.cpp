// The cross-promotion strip of a fresh install against `fusecraft serve` on a loopback port:
// it appears at the level the remote configuration names, shows the catalog's first apps with
// their media, a second start downloads nothing, and a changed version re-downloads that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/PlayerScript.h"
#include "tests/e2e/ServeProcess.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(FUSECRAFT_SOURCE_DIR) / "assets/services/crosspromo";

// The strips on screen (each with its popup, whether it is filled and its slots).
json Strips(Loop& game) { return game.Send({{"cmd", "crossPromo"}})["strips"]; }

class CrossPromoEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(fs::path(root.path()) / "remote-config.json")
        << R"({"enable_cross_promo": true, "level_show_cross_promo": 2})";
    std::ifstream in(kShipped / "catalog.json");
    catalog = json::parse(in);
    // The clips of the sample set; where this tree has none, stand-ins the player cannot
    // decode, so their slots keep the cover.
    for (const auto& app : catalog["apps"]) {
      const std::string media = app["media"];
      if (app["type"] == 1 && !fs::exists(kShipped / "media" / media)) {
        clips = false;
        fs::create_directories(fs::path(root.path()) / "crosspromo/media");
        std::ofstream(fs::path(root.path()) / "crosspromo/media" / media) << "not a video";
      }
    }
  }
  // The media files serve has sent so far, in order.
  std::vector<std::string> Served(Serve& serve) {
    std::vector<std::string> files;
    for (const auto& r : serve.GetJson("/crosspromo/requests"))
      if (r["kind"] == "media") files.push_back(r["file"]);
    return files;
  }
  // Plays levels until a result popup shows a strip, then waits for the strip to fill; the
  // strip, or null after `rounds` levels. `before` receives the levels whose popup came without
  // one.
  json PlayToStrip(Loop& game, int rounds, std::vector<int>* before = nullptr) {
    for (int round = 0; round < rounds; ++round) {
      json s = game.WaitForLevel();
      if (s["scene"] != "LevelBase") return json();
      const int level = s.value("level", 0) + 1;  // the state counts levels from 0
      game.Tap("BuyMeleeButton") || game.Tap("BuyRangerButton");
      game.CloseAds();
      if (!game.Tap("FightButton")) return json();
      const std::string popup = game.WaitForOutcome(s);
      if (popup.empty()) return json();
      if (!Strips(game).empty()) {
        // The list and the media come over the network: a few frames at a time until they are
        // in (a bounded number of rounds).
        for (int i = 0; i < 2000; ++i) {
          json strips = Strips(game);
          if (!strips.empty() && strips[0].value("filled", false)) return strips[0];
          game.Step(2);
        }
        return json();
      }
      if (before) before->push_back(level);
      if (!game.Tap(popup + "_skipButton") && !game.Tap(popup + "_moreGemButton")) return json();
    }
    return json();
  }

  TempDir root, serveData, gameData;
  json catalog;
  bool clips = true;
};

TEST_F(CrossPromoEndToEnd, TheStripShowsTheCatalogAndTheCacheDownloadsOnlyWhatChanged) {
  Serve serve(root.path(), serveData.path());
  ASSERT_FALSE(serve.url.empty());
  const std::vector<std::string> args{"--services", serve.url};
  std::vector<std::string> everyFile;
  for (const auto& app : catalog["apps"]) everyFile.push_back(app["media"]);
  {
    Loop game(gameData.path(), "2024-03-05T09:00:00+07:00", args);
    ASSERT_TRUE(game.Ready());
    ASSERT_TRUE(game.AcceptConsent());
    std::vector<int> without;
    json strip = PlayToStrip(game, 6, &without);
    ASSERT_FALSE(strip.is_null()) << game.Send({{"cmd", "crossPromo"}}).dump();
    // Level 1 is below the configured level; its popup had no strip.
    EXPECT_EQ(without, std::vector<int>{1});
    // Three slots for four apps: the first three of the catalog, each with its media.
    ASSERT_EQ(strip["slots"].size(), 3u) << strip.dump();
    bool playing = false;
    for (size_t i = 0; i < 3; ++i) {
      const json& app = catalog["apps"][i];
      const json& slot = strip["slots"][i];
      EXPECT_EQ(slot["package"], app["package_name"]) << strip.dump();
      const std::string media = slot["media"];
      if (app["type"] == 0) {
        EXPECT_EQ(media, "image") << strip.dump();
      } else {
        EXPECT_TRUE(media == "cover" || media.rfind("video", 0) == 0) << strip.dump();
        // Past its cover, and playing where the slot reports its player.
        playing = playing || (media.rfind("video", 0) == 0 &&
                              (!slot.contains("video") || slot["video"].value("playing", false)));
      }
    }
    if (clips) {
      EXPECT_TRUE(playing) << strip.dump();
    }
    // The whole catalog is cached, the fourth app too, each file fetched once.
    json promo = game.Send({{"cmd", "crossPromo"}});
    ASSERT_EQ(promo["index"].size(), catalog["apps"].size()) << promo.dump();
    for (const auto& entry : promo["index"]) {
      EXPECT_TRUE(entry["download_success"].get<bool>()) << entry.dump();
      EXPECT_TRUE(entry["cached"].get<bool>()) << entry.dump();
    }
    std::vector<std::string> served = Served(serve);
    std::sort(served.begin(), served.end());
    std::vector<std::string> expected = everyFile;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(served, expected);

    // A tap on the first app (not installed here) attributes the click before its store page
    // opens; the impressions and the click reach the host's collector.
    ASSERT_TRUE(game.Tap("PopupVictory_crossPromoSlot0")) << game.lastError;
    const std::string first = catalog["apps"][0]["package_name"];
    json impressions, clicks, iconClicks;
    for (int i = 0; i < 40 && (impressions.size() < 3 || clicks.empty() || iconClicks.empty());
         ++i) {
      game.Step(60);
      impressions = serve.Events("cross_promo_impression");
      clicks = serve.Events("cross_promo_click");
      iconClicks = serve.Events("cross_icon_click");
    }
    ASSERT_EQ(impressions.size(), 3u) << impressions.dump();
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(impressions[i]["service"], "attribution");
      EXPECT_EQ(impressions[i]["params"][0]["value"], catalog["apps"][i]["package_name"]);
      EXPECT_EQ(impressions[i]["params"][1]["value"], "ListIcon");
    }
    ASSERT_EQ(clicks.size(), 1u) << clicks.dump();
    EXPECT_EQ(clicks[0]["params"][0]["value"], first);
    EXPECT_EQ(iconClicks.size(), 1u);
    EXPECT_EQ(game.Quit(), 0);
  }

  // A second start shows the strip from the cache and fetches nothing.
  const size_t fetched = Served(serve).size();
  {
    Loop game(gameData.path(), "2024-03-05T10:00:00+07:00", args);
    ASSERT_TRUE(game.Ready());
    json strip = PlayToStrip(game, 3);
    ASSERT_FALSE(strip.is_null());
    EXPECT_EQ(strip["slots"].size(), 3u);
    EXPECT_EQ(Served(serve).size(), fetched);
    EXPECT_EQ(game.Quit(), 0);
  }

  // The catalog raises the version of one app: the next start fetches exactly that file again.
  json changed = catalog;
  json& bumped = changed["apps"][2];
  bumped["v"] = bumped["v"].get<int>() + 1;
  fs::create_directories(fs::path(root.path()) / "crosspromo");
  std::ofstream(fs::path(root.path()) / "crosspromo/catalog.json") << changed.dump(2);
  {
    Loop game(gameData.path(), "2024-03-05T11:00:00+07:00", args);
    ASSERT_TRUE(game.Ready());
    json strip = PlayToStrip(game, 3);
    ASSERT_FALSE(strip.is_null());
    const std::vector<std::string> served = Served(serve);
    ASSERT_EQ(served.size(), fetched + 1);
    EXPECT_EQ(served.back(), bumped["media"]);
    json promo = game.Send({{"cmd", "crossPromo"}});
    for (const auto& entry : promo["index"]) {
      if (entry["package_name"] != bumped["package_name"]) continue;
      EXPECT_EQ(entry["v"], bumped["v"]);
      EXPECT_TRUE(entry["cached"].get<bool>());
    }
    EXPECT_EQ(game.Quit(), 0);
  }
}

}  // namespace
}  // namespace fc::test
