// A fresh install over the automation protocol: the collection opens from the HUD with its
// Melee page and one full card a race; then, for a player who has reached the levels with unit
// offers, the Melee offer's icon is tapped and its ads are watched one by one, each closed as a
// player would, until the offered unit stands on the board.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/sqlite/SqliteStore.h"
#include "tests/e2e/PlayerScript.h"

namespace fc::test {
namespace {

// The stored progress moved to level index `level`, as if the levels before had been won.
void ReachLevel(const std::string& dir, int level) {
  auto store = SqliteStore::Open((std::filesystem::path(dir) / "fusecraft.db").string());
  ASSERT_TRUE(store);
  json user = json::parse(store->Get("UserData").value_or("{}"));
  user["CurrentLevel"] = level;
  ASSERT_TRUE(store->Set("UserData", user.dump()));
}

int Rewards(Loop& game) {
  return game.Send({{"cmd", "ads"}})["counters"]["rewarded"].value("rewards", 0);
}

int UnitsOf(const json& board, int level, int race) {
  int n = 0;
  for (const auto& [cell, unit] : board.items())
    n += unit["level"] == level && unit["race"] == race;
  return n;
}

TEST(UnitOfferEndToEnd, CollectionOpensAndAnOfferIsEarnedByItsAds) {
  TempDir dir;
  {
    Loop game(dir.path(), "2024-03-05T09:00:00+07:00");
    ASSERT_TRUE(game.Ready());
    ASSERT_TRUE(game.AcceptConsent());
    json s = game.WaitForLevel();
    ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
    EXPECT_EQ(s["collection"], (json{{"Melee", {0}}, {"Ranger", {0}}}));
    EXPECT_EQ(s["offers"], (json{{"Melee", nullptr}, {"Ranger", nullptr}}));  // level 1: none

    ASSERT_TRUE(game.Tap("UIGame_BtnCollection")) << game.lastError;
    game.CloseAds();
    s = game.State();
    ASSERT_EQ(s["popups"].back(), "PopupCollection") << s.dump();
    json melee = game.Send({{"cmd", "find"}, {"name", "UnitCard_Melee_0"}});
    ASSERT_EQ(melee["objects"].size(), 1u) << melee.dump();
    EXPECT_EQ(melee["objects"][0]["active"], true);
    json locked = game.Send({{"cmd", "find"}, {"name", "UnitCardLocked_Ranger_3"}});
    EXPECT_EQ(locked["objects"][0]["active"], false);  // on the page not shown
    ASSERT_TRUE(game.Tap("PopupCollection_HumanTabButton")) << game.lastError;
    locked = game.Send({{"cmd", "find"}, {"name", "UnitCardLocked_Ranger_3"}});
    EXPECT_EQ(locked["objects"][0]["active"], true);
    ASSERT_TRUE(game.Tap("PopupCollection_BtnClose")) << game.lastError;
    game.CloseAds();
    EXPECT_EQ(game.Quit(), 0);
  }

  ReachLevel(dir.path(), 10);
  Loop game(dir.path(), "2024-03-05T10:00:00+07:00");
  ASSERT_TRUE(game.Ready());
  json s = game.WaitForLevel();
  ASSERT_EQ(s["scene"], "LevelBase") << s.dump();
  ASSERT_EQ(s["level"], 10);
  const json offer = s["offers"]["Melee"];
  ASSERT_TRUE(offer.is_object()) << s.dump();
  EXPECT_EQ(offer["shown"], true);
  EXPECT_EQ(offer["count"], 0);
  const int level = offer["level"], required = offer["adsRequired"];
  const std::string id = offer["offerId"];
  EXPECT_EQ(id, "Melee_" + std::to_string(level + 1));
  const int before = UnitsOf(s["board"], level, 1);

  ASSERT_TRUE(game.Tap("UnitOffer_" + id)) << game.lastError;
  ASSERT_EQ(game.State()["popups"].back(), "PopupOffer");
  // Each ad watched to its end advances the count; an ad still loading is told and tried again.
  int watched = 0;
  for (int attempt = 0; attempt < 4 * required && watched < required; ++attempt) {
    const int rewards = Rewards(game);
    ASSERT_TRUE(game.Tap("PopupOffer_adsButton")) << game.lastError;
    // Watched to the end of its countdown before it is closed: closed early, it pays nothing.
    for (int i = 0;
         i < 40 && Rewards(game) == rewards && game.Send({{"cmd", "ads"}})["overlayShown"] == true;
         ++i)
      game.Step(30);
    game.CloseAds();
    s = game.State();
    if (!s["popups"].empty() && s["popups"].back() == "PopupAlert") {
      game.Tap("PopupAlert_BtnOk");
      game.Step(120);
      continue;
    }
    const int count = s["offers"]["Melee"]["count"];
    if (count == watched + 1) {
      ++watched;
      if (watched < required) {
        EXPECT_EQ(s["popups"].back(), "PopupOffer") << s.dump();
        json label = game.Send({{"cmd", "find"}, {"name", "PopupOffer_adsCountText"}});
        EXPECT_EQ(label["objects"][0]["text"],
                  "(" + std::to_string(watched) + "/" + std::to_string(required) + ")");
      }
    } else if (count == 0 && UnitsOf(s["board"], level, 1) == before + 1) {
      watched = required;
    }
    game.Step(30);
  }
  s = game.State();
  EXPECT_EQ(UnitsOf(s["board"], level, 1), before + 1) << s.dump();
  EXPECT_EQ(UnitsOf(s["savedBoard"], level, 1), before + 1) << s.dump();
  EXPECT_EQ(s["offers"]["Melee"]["count"], 0);
  for (const auto& popup : s["popups"]) EXPECT_NE(popup, "PopupOffer");
  EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
}  // namespace fc::test
