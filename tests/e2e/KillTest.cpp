// A player's session killed at random moments: purchases, drags and merges, fights and their
// rewards are played over the automation protocol, and the game is killed with SIGKILL at a
// random command, at a random instant while the game handles it. After every kill the stored
// records parse, the gems and the board agree (a purchase is there whole, gems spent and unit
// placed, or not at all), a level won advances with its count, and nothing the store held before
// the command is lost.
//
// FUSECRAFT_KILL_TRIALS (default 60) and FUSECRAFT_KILL_SECONDS (default 20) bound a run: it
// stops at whichever comes first. FUSECRAFT_KILL_SEED replays a run (the seed is printed).
// `make soak` runs many more.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/storage/sqlite/SqliteStore.h"
#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

using nlohmann::json;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The members of the records that the checks compare.
struct Records {
  bool parsed = false;
  std::string error;
  int64_t gem = 0;
  int32_t level = 0;
  int32_t completed = 0;
  int32_t owned = 0;                         // beastOwned + humanOwned
  bool firstOpen = true;                     // the first-open units are still to come
  std::map<int, std::pair<int, int>> units;  // cell to (level, race)
  // Every bought unit is of level 0, and a merge makes one unit of level L + 1 from two of level
  // L: the board's mass (2^level summed) grows by exactly one per unit bought.
  int64_t Mass() const {
    int64_t m = 0;
    for (const auto& [cell, unit] : units) m += int64_t{1} << std::min(unit.first, 40);
    return m;
  }
};

Records Parse(const std::string& user, const std::string& setting, const std::string& save) {
  Records r;
  const json u = json::parse(user, nullptr, false);
  const json st = json::parse(setting, nullptr, false);
  const json s = json::parse(save, nullptr, false);
  if (!u.is_object() || !st.is_object() || !s.is_object()) {
    r.error = "a record does not parse: " + user + " | " + setting + " | " + save;
    return r;
  }
  try {
    r.gem = u.at("Gem").get<int64_t>();
    r.level = u.at("CurrentLevel").get<int32_t>();
    r.firstOpen = u.at("IsFirstOpen").get<bool>();
    r.completed = s.at("NumLevelCompleted").get<int32_t>();
    r.owned = s.at("beastOwned").get<int32_t>() + s.at("humanOwned").get<int32_t>();
    for (const auto& [cell, unit] : s.at("Units").items())
      r.units[std::stoi(cell)] = {unit.at("level").get<int>(), unit.at("race").get<int>()};
    r.parsed = true;
  } catch (const std::exception& e) {
    r.error = std::string("a record lacks a member: ") + e.what();
  }
  return r;
}

// The records as the store on disk holds them, read with no game running.
Records ReadStore(const std::string& dir) {
  auto store = SqliteStore::Open(dir + "/fusecraft.db");
  if (!store) return Records{false, "the database does not open"};
  return Parse(store->GetString("UserData"), store->GetString("SettingData"),
               store->GetString("SaveGameData"));
}

Records ReadGame(GameProcess& game) {
  const json r = game.Send({{"cmd", "records"}});
  if (r.value("ok", false) != true) return Records{false, "no records answer: " + r.dump()};
  return Parse(r["UserData"], r["SettingData"], r["SaveGameData"]);
}

enum class Kind { Buy, Drag, Other };

struct Command {
  json line;
  Kind kind = Kind::Other;
  int race = -1;       // of a purchase
  int64_t price = -1;  // of a purchase, when the button shows it in full
};

// What may lie between the committed records `before` and `after` of one command: a purchase
// whole or not at all, a board change that keeps the gems, rewards that only add, a level won
// with its count. Empty when it holds; else what is wrong.
std::string Check(const Records& before, const Command& c, const Records& after) {
  if (!after.parsed) return after.error;
  const int bought = after.owned - before.owned;
  if (bought < 0) return "units bought were lost";
  if (bought > (c.kind == Kind::Buy ? 1 : 0)) return "a unit was counted without a purchase";
  if (after.firstOpen && !before.firstOpen) return "the first open came back";
  // The first-open gift: two level-0 units, given with the flag that says it was given.
  const int gift = before.firstOpen && !after.firstOpen ? 2 : 0;
  if (after.Mass() - before.Mass() != bought + gift)
    return "the board does not match the units bought and given (mass " +
           std::to_string(before.Mass()) + " to " + std::to_string(after.Mass()) + ", bought " +
           std::to_string(bought) + ", given " + std::to_string(gift) + ")";
  if (bought == 1) {
    if (c.price >= 0 && after.gem != before.gem - c.price)
      return "a unit was placed for " + std::to_string(before.gem - after.gem) +
             " gems instead of " + std::to_string(c.price);
    if (after.gem >= before.gem) return "a unit was placed without its gems spent";
    bool placed = false;
    for (const auto& [cell, unit] : after.units)
      if (!before.units.count(cell) && unit == std::make_pair(0, c.race)) placed = true;
    if (!placed) return "the purchase counted but its unit is not on the board";
  } else if (c.kind != Kind::Other) {
    if (after.gem != before.gem) return "gems changed without a purchase";
  } else if (after.gem < before.gem) {
    return "gems were spent without a unit";
  }
  const int levels = after.level - before.level, wins = after.completed - before.completed;
  // Past the last level the campaign starts again at the first.
  const bool wrapped = wins == 1 && after.level == 0 && before.level > 0;
  if (!wrapped && (levels < 0 || wins < 0)) return "a level or a win was lost";
  if (!wrapped && levels != wins) return "the level and the count of wins moved apart";
  return {};
}

std::string Describe(const Records& r) {
  std::string units;
  for (const auto& [cell, unit] : r.units)
    units += " " + std::to_string(cell) + ":" + std::to_string(unit.first) + "/" +
             std::to_string(unit.second);
  return "gem " + std::to_string(r.gem) + " level " + std::to_string(r.level) + " wins " +
         std::to_string(r.completed) + " owned " + std::to_string(r.owned) + " board" + units;
}

// One run of the game over `dir`, driven as a player in a hurry would.
class Session {
 public:
  Session(const std::string& dir, uint64_t seed)
      : game_({"play", "--headless", "--automation", "--data-dir", dir, "--seed",
               std::to_string(seed % 1000000), "--fake-clock", "2024-03-05T09:00:00+07:00"}),
        random_(seed) {}

  bool Ready() { return game_.ReadLine(30) == json{{"ready", true}}; }
  GameProcess& game() { return game_; }

  // The next command of the session, chosen from what is on screen.
  Command Next() {
    const json s = game_.Send({{"cmd", "state"}});
    const json popups = s.value("popups", json::array());
    Command c;
    c.line = {{"cmd", "step"}, {"frames", 30}};
    if (Active("PopupGDPR_BtnAccpet")) return Tap("PopupGDPR_BtnAccpet");
    if (json ads = game_.Send({{"cmd", "ads"}}); ads.value("overlayShown", false))
      return Active("AdCloseButton") ? Tap("AdCloseButton") : c;
    for (const auto& p : popups) {
      const std::string name = p;
      if (name == "PopupVictory" || name == "PopupDefeat") {
        for (const char* button : {"_skipButton", "_moreGemButton"})
          if (Active(name + button)) return Tap(name + button);
        return c;
      }
      if (Active(name + "_BtnClose")) return Tap(name + "_BtnClose");
    }
    if (s.value("scene", "") != "LevelBase" || !s.value("battle", false) ||
        s.value("playing", false) || !popups.empty())
      return c;

    // A level in preparation: buy, drag or fight.
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    const json board = s.value("board", json::object());
    if (roll < 40) {
      const int race = roll % 2;  // Ranger 0, Melee 1
      const std::string button = race == 1 ? "BuyMelee" : "BuyRanger";
      if (Active(button + "Button")) {
        Command buy = Tap(button + "Button");
        buy.kind = Kind::Buy;
        buy.race = race;
        const json found = game_.Send({{"cmd", "find"}, {"name", button + "Price"}});
        const std::string text =
            found["objects"].empty() ? "" : found["objects"][0].value("text", "");
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
          buy.price = std::stoll(text);
        return buy;
      }
    }
    if (roll < 75 && board.size() >= 2) {
      // A merge when two units match, else a move to a free cell.
      std::vector<std::pair<int, json>> cells;
      for (const auto& [cell, unit] : board.items()) cells.emplace_back(std::stoi(cell), unit);
      std::shuffle(cells.begin(), cells.end(), random_);
      int from = cells[0].first, to = -1;
      for (size_t i = 0; i < cells.size() && to < 0; ++i)
        for (size_t j = i + 1; j < cells.size() && to < 0; ++j)
          if (cells[i].second == cells[j].second) from = cells[i].first, to = cells[j].first;
      for (int cell = 0; to < 0 && cell < 15; ++cell)
        if (!board.contains(std::to_string(cell))) to = cell;
      if (to >= 0) {
        Command drag;
        drag.line = {{"cmd", "drag"}, {"fromCell", from}, {"toCell", to}};
        drag.kind = Kind::Drag;
        return drag;
      }
    }
    return Active("FightButton") ? Tap("FightButton") : c;
  }

 private:
  bool Active(const std::string& name) {
    const json found = game_.Send({{"cmd", "find"}, {"name", name}});
    for (const auto& o : found.value("objects", json::array()))
      if (o.value("active", false) && o.value("interactable", true)) return true;
    return false;
  }
  static Command Tap(const std::string& name) {
    Command c;
    c.line = {{"cmd", "tap"}, {"name", name}};
    return c;
  }

  GameProcess game_;
  std::mt19937_64 random_;
};

TEST(KillEndToEnd, RandomKillsNeverSplitAnActionOrLoseACommittedValue) {
  const int trials = EnvInt("FUSECRAFT_KILL_TRIALS", 60);
  const int seconds = EnvInt("FUSECRAFT_KILL_SECONDS", 20);
  const uint64_t seed = std::getenv("FUSECRAFT_KILL_SEED")
                            ? std::strtoull(std::getenv("FUSECRAFT_KILL_SEED"), nullptr, 10)
                            : static_cast<uint64_t>(std::random_device{}());
  std::printf("kill test seed %llu (FUSECRAFT_KILL_SEED replays it)\n",
              static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);

  // A new player every kTrialsPerPlayer trials, so a long run keeps meeting first starts too.
  constexpr int kTrialsPerPlayer = 100;
  auto dir = std::make_unique<TempDir>();
  Records committed;  // what the store held before the command that was killed
  Command inFlight;
  bool first = true;
  int done = 0, kills = 0, purchases = 0, fights = 0, topLevel = 0;
  for (; done < trials && std::chrono::steady_clock::now() < deadline; ++done) {
    SCOPED_TRACE("trial " + std::to_string(done) + ", seed " + std::to_string(seed));
    if (!first) {
      const Records stored = ReadStore(dir->path());
      const std::string fault = Check(committed, inFlight, stored);
      ASSERT_EQ(fault, "") << "after a kill during " << inFlight.line.dump()
                           << "\n before: " << Describe(committed)
                           << "\n after:  " << Describe(stored);
      committed = stored;
      if (done % kTrialsPerPlayer == 0) {
        dir = std::make_unique<TempDir>();
        first = true;
      }
    }
    Session session(dir->path(), random());
    ASSERT_TRUE(session.Ready());
    Records now = ReadGame(session.game());
    ASSERT_TRUE(now.parsed) << now.error;
    if (!first) {
      // The game starts from exactly what the store held.
      EXPECT_EQ(now.gem, committed.gem);
      EXPECT_EQ(now.units, committed.units);
    }
    first = false;

    // Commands until the one that is killed; every answered one is checked as well.
    const int commands = std::uniform_int_distribution<int>(1, 60)(random);
    for (int i = 0; i < commands; ++i) {
      Command c = session.Next();
      const Records before = ReadGame(session.game());
      ASSERT_TRUE(before.parsed) << before.error;
      if (i + 1 < commands) {
        ASSERT_FALSE(session.game().Send(c.line).is_null()) << c.line.dump();
        const Records after = ReadGame(session.game());
        const std::string fault = Check(before, c, after);
        ASSERT_EQ(fault, "") << c.line.dump() << "\n before: " << Describe(before)
                             << "\n after:  " << Describe(after);
        purchases += after.owned - before.owned;
        topLevel = std::max(topLevel, after.level);
        if (c.line.value("name", "") == "FightButton") ++fights;
        continue;
      }
      // The last one: killed at a random instant after it is sent (within a few frames of a
      // fight's steps, or of a tap's two frames).
      committed = before;
      inFlight = c;
      ASSERT_TRUE(session.game().SendOnly(c.line));
      std::this_thread::sleep_for(std::chrono::microseconds(
          std::uniform_int_distribution<int>(0, c.kind == Kind::Other ? 40000 : 8000)(random)));
      if (session.game().Kill()) ++kills;
    }
  }
  // The last kill is checked too.
  const Records stored = ReadStore(dir->path());
  EXPECT_EQ(Check(committed, inFlight, stored), "")
      << "after a kill during " << inFlight.line.dump() << "\n before: " << Describe(committed)
      << "\n after:  " << Describe(stored);
  std::printf(
      "kill test: %d trials, %d killed by SIGKILL at a random instant of a command, %d units "
      "bought, %d fights, level %d reached\n",
      done, kills, purchases, fights, topLevel + 1);
  EXPECT_GE(done, 3) << "too few trials ran in the time given";
}

}  // namespace
}  // namespace fc::test
