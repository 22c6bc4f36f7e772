// `fusecraft simulate` as a designer runs it: the same seeds give the same tables however the runs
// are spread over workers or shards; a wall in the level table stops the runs there and the
// report says where; undecided fights become draws; broken tables and options are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs `fusecraft simulate <args>`; the exit status, with stdout and stderr kept.
struct Sim {
  int rc = -1;
  std::string out, err;
};
Sim Simulate(std::vector<std::string> args) {
  args.insert(args.begin(), "simulate");
  GameProcess run(args);
  Sim s;
  s.out = run.ReadToEnd(120);
  s.rc = run.Wait(120);
  s.err = ReadAll(run.stderrPath());
  return s;
}

// A copy of the shipped assets in which `edit` changes the sheets of the data asset `asset`.
using SheetsEdit = std::function<void(nlohmann::ordered_json&)>;
std::string AssetsWith(const TempDir& dir, const std::string& asset, const SheetsEdit& edit) {
  const std::string assets = dir.path() + "/assets";
  if (!fs::exists(assets))
    fs::copy(FUSECRAFT_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  const std::string path = assets + "/data/" + asset + ".json";
  auto doc = nlohmann::ordered_json::parse(ReadAll(path));
  auto sheets = nlohmann::ordered_json::parse(doc["_cachedJsonData"].get<std::string>());
  edit(sheets);
  doc["_cachedJsonData"] = sheets.dump();
  std::ofstream(path) << doc.dump(2);
  return assets;
}

// The same, for row `row` (from 0) of the level table.
std::string AssetsWithLevel(const TempDir& dir, int row,
                            const std::function<void(nlohmann::ordered_json&)>& edit) {
  return AssetsWith(dir, "LevelRSD", [&](nlohmann::ordered_json& sheets) {
    edit(sheets["Level"][static_cast<size_t>(row)]);
  });
}

// The cells of one column of a CSV text, below its header.
std::vector<std::string> CsvColumn(const std::string& csv, const std::string& header) {
  std::istringstream lines(csv);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream cells(line);
    rows.emplace_back();
    for (std::string cell; std::getline(cells, cell, ',');) rows.back().push_back(cell);
    if (!line.empty() && line.back() == ',') rows.back().emplace_back();
  }
  std::vector<std::string> out;
  if (rows.empty()) return out;
  const auto at = std::find(rows[0].begin(), rows[0].end(), header);
  const size_t column = static_cast<size_t>(at - rows[0].begin());
  for (size_t r = 1; r < rows.size(); ++r)
    out.push_back(column < rows[r].size() ? rows[r][column] : "<none>");
  return out;
}

const std::vector<std::string> kSmall = {"--levels", "1-3", "--runs", "3", "--seed", "7"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SimulateCommand, WorkersAndShardsDoNotChangeTheTables) {
  TempDir dir;
  // With the meta features, the ad rewards and the boss fights, whose draws come from each
  // run's own random source and clock; then the campaign alone.
  const std::vector<std::string> meta = {
      "--runs",     "3",   "--seed", "7",  "--levels",         "1-11", "--meta", "on",
      "--strategy", "ads", "--boss", "on", "--session-levels", "4"};
  const std::string one = dir.path() + "/one", four = dir.path() + "/four";
  const std::string s1 = dir.path() + "/s1", s2 = dir.path() + "/s2", merged = dir.path() + "/m";
  // A summary without what depends on the wall clock.
  auto options = [](const std::string& folder) {
    auto j = nlohmann::json::parse(ReadAll(folder + "/summary.json"));
    j.erase("wallSeconds");
    j.erase("levelsPerSecond");
    return j;
  };
  for (const auto& args : {meta, kSmall}) {
    SCOPED_TRACE(args == meta ? "meta on" : "meta off");
    ASSERT_EQ(Simulate(With(args, {"--jobs", "1", "--out", one})).rc, 0);
    ASSERT_EQ(Simulate(With(args, {"--jobs", "4", "--out", four})).rc, 0);
    const std::string levels = ReadAll(one + "/levels.csv");
    ASSERT_NE(levels.find("\n3,3,"), std::string::npos) << levels;  // level 3, three runs
    EXPECT_EQ(ReadAll(four + "/levels.csv"), levels);
    EXPECT_EQ(ReadAll(four + "/runs.csv"), ReadAll(one + "/runs.csv"));

    ASSERT_EQ(Simulate(With(args, {"--shard", "1/2", "--jobs", "2", "--out", s1})).rc, 0);
    ASSERT_EQ(Simulate(With(args, {"--shard", "2/2", "--jobs", "2", "--out", s2})).rc, 0);
    EXPECT_NE(ReadAll(s1 + "/runs.csv"), ReadAll(one + "/runs.csv"));  // a part only
    ASSERT_EQ(Simulate({"merge", s1, s2, "--out", merged}).rc, 0);
    EXPECT_EQ(ReadAll(merged + "/levels.csv"), levels);
    EXPECT_EQ(ReadAll(merged + "/runs.csv"), ReadAll(one + "/runs.csv"));
    EXPECT_EQ(options(merged), options(one));  // the session model and boss options kept
    EXPECT_TRUE(fs::exists(merged + "/report.html"));
    if (args != meta) continue;
    const auto totals = options(one)["totals"];
    for (const char* added : {"offlineGems", "gachaSpins", "freeUnits", "bossFights", "ads"})
      EXPECT_GT(totals[added].get<int64_t>(), 0) << added;
    EXPECT_TRUE(fs::exists(one + "/added.png"));  // what the meta added, drawn
  }

  // Shards of other settings do not mix.
  const std::string other = dir.path() + "/other";
  ASSERT_EQ(Simulate(With(kSmall, {"--shard", "2/2", "--wheel", "x2", "--out", other})).rc, 0);
  const Sim mixed = Simulate({"merge", s1, other, "--out", dir.path() + "/bad"});
  EXPECT_EQ(mixed.rc, 2);
  EXPECT_NE(mixed.err.find("other options"), std::string::npos) << mixed.err;
}

TEST(SimulateCommand, AnOverwhelmingLevelStopsTheRunsThereAndTheReportSaysSo) {
  TempDir dir;
  const std::string assets = AssetsWithLevel(dir, 2, [](nlohmann::ordered_json& row) {
    for (auto& [key, value] : row.items())
      if (key != "Lv") value = "M10";
  });
  const std::string out = dir.path() + "/out";
  const Sim s = Simulate({"--assets", assets, "--levels", "1-5", "--runs", "2", "--max-retries",
                          "2", "--json", "--out", out});
  ASSERT_EQ(s.rc, 0) << s.err;
  EXPECT_EQ(s.err, "");  // quiet with --json
  const auto summary = nlohmann::json::parse(s.out);
  EXPECT_EQ(summary["stuckAt"], (nlohmann::json{{"3", 2}}));
  EXPECT_EQ(summary["runsFinished"], 0);
  EXPECT_EQ(CsvColumn(ReadAll(out + "/runs.csv"), "stuck_at"),
            (std::vector<std::string>{"3", "3"}));
  const std::string levels = ReadAll(out + "/levels.csv");
  // Level 3: two runs, none won, each played its fight and two retries; nobody reached level 4.
  EXPECT_NE(levels.find("\n3,2,0.000,0.000,0.000,0.000,3.000,"), std::string::npos) << levels;
  std::istringstream lines(levels);
  std::string header;
  std::getline(lines, header);
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(std::count(line.begin(), line.end(), ','),
              std::count(header.begin(), header.end(), ','))
        << line;
  EXPECT_NE(levels.find("\n4,0,"), std::string::npos) << levels;
  const std::string report = ReadAll(out + "/report.html");
  EXPECT_NE(report.find("Stuck at level 3: 2 of 2 runs"), std::string::npos);
  EXPECT_NE(report.find("data:image/png;base64,"), std::string::npos);  // the plots are inside
  for (const char* plot : {"win_rate.png", "fights.png", "gems.png", "play_time.png"})
    EXPECT_TRUE(fs::exists(out + "/" + plot)) << plot;
  EXPECT_FALSE(fs::exists(out + "/added.png"));  // nothing added without meta or bosses
}

TEST(SimulateCommand, AFightStillUndecidedAtTheLimitIsADraw) {
  TempDir dir;
  const std::string out = dir.path() + "/out";
  // No first fight is decided in half a simulated second.
  const Sim s = Simulate({"--levels", "1-2", "--runs", "1", "--max-retries", "1", "--fight-limit",
                          "0.5", "--json", "--out", out});
  ASSERT_EQ(s.rc, 0) << s.err;
  const auto summary = nlohmann::json::parse(s.out);
  EXPECT_EQ(summary["draws"], 2);
  EXPECT_EQ(summary["stuckAt"], (nlohmann::json{{"1", 1}}));
  const auto& level1 = summary["levelStats"][0];
  EXPECT_EQ(level1["draws"], 2);
  EXPECT_DOUBLE_EQ(level1["fightSecondsMean"].get<double>(), 1.0);  // two fights of 0.5 s
}

TEST(SimulateCommand, EveryStrategyPlaysAndAdsBuyMore) {
  TempDir dir;
  std::map<std::string, nlohmann::json> summaries;
  for (const char* strategy : {"greedy", "saver", "ads"}) {
    SCOPED_TRACE(strategy);
    const Sim s = Simulate({"--levels", "1-4", "--runs", "2", "--strategy", strategy, "--json",
                            "--out", dir.path() + "/" + strategy});
    ASSERT_EQ(s.rc, 0) << s.err;
    summaries[strategy] = nlohmann::json::parse(s.out);
    EXPECT_GT(summaries[strategy]["levelsPlayed"].get<int>(), 0);
  }
  auto purchases = [&](const char* s) {
    double sum = 0;
    for (const auto& row : summaries[s]["levelStats"]) sum += row["purchasesMean"].get<double>();
    return sum;
  };
  EXPECT_GT(purchases("ads"), purchases("greedy"));
  EXPECT_GE(purchases("greedy"), purchases("saver"));
}

TEST(SimulateCommand, ARemoteDocumentAndAFixedWheelChangeThePayouts) {
  TempDir dir;
  const std::string remote = dir.path() + "/remote.json";
  std::ofstream(remote) << R"({"gem_gift_first_open": 500})";
  auto level1 = [&](std::vector<std::string> extra) {
    const Sim s = Simulate(
        With({"--levels", "1-1", "--runs", "1", "--json", "--out", dir.path() + "/out"}, extra));
    EXPECT_EQ(s.rc, 0) << s.err;
    return nlohmann::json::parse(s.out)["levelStats"][0];
  };
  const auto shipped = level1({"--wheel", "x1"});
  const auto gift = level1({"--wheel", "x1", "--remote", remote});
  EXPECT_EQ(gift["gemsBeforeMean"], 500.0);
  EXPECT_LT(shipped["gemsBeforeMean"].get<double>(), 500.0);
  // The same run with a fixed ×3 wheel: the same purchases, a larger payout, and no ad.
  const auto tripled = level1({"--wheel", "x3"});
  const double payout1 =
      shipped["gemsAfterMean"].get<double>() - shipped["gemsBeforeMean"].get<double>();
  const double payout3 =
      tripled["gemsAfterMean"].get<double>() - tripled["gemsBeforeMean"].get<double>();
  EXPECT_GT(payout3, payout1);
  EXPECT_EQ(tripled["adsMean"], 0.0);
}

// Level 3 earns 1000 gems a minute away; sessions of two levels make level 3 the start of the
// second session, so its offline earnings are the time away (capped, floored) at that rate.
TEST(SimulateCommand, OfflineEarningsPayTheTimeAwayAtTheStartOfASession) {
  TempDir dir;
  const std::string assets = AssetsWith(dir, "FusecraftRSD", [](nlohmann::ordered_json& sheets) {
    for (auto& row : sheets["Offline"])
      if (row["Lv"] == 3) row["GemPerMinute"] = "1000";
  });
  struct Case {
    const char* strategy;
    const char* gap;
    int64_t paid;
  };
  const Case cases[] = {
      {"saver", "90", 90 * 1000},
      {"saver", "600", 480 * 1000},  // eight hours at most
      {"saver", "20", 0},            // below the 30 minutes that count
      {"ads", "90", 2 * 90 * 1000},  // collected twice over for an ad
  };
  auto levels = [&](std::vector<std::string> extra) {
    const Sim s = Simulate(With({"--assets", assets, "--levels", "1-4", "--runs", "1", "--wheel",
                                 "x1", "--json", "--out", dir.path() + "/out"},
                                extra));
    EXPECT_EQ(s.rc, 0) << s.err;
    return nlohmann::json::parse(s.out)["levelStats"];
  };
  const auto off = levels({"--strategy", "saver"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.strategy) + " away " + c.gap);
    const auto on = levels({"--meta", "on", "--strategy", c.strategy, "--session-levels", "2",
                            "--session-gap", c.gap});
    for (int row : {0, 1, 3}) {
      EXPECT_EQ(on[row]["offlineGemsMean"], 0.0) << "level " << row + 1;
    }
    EXPECT_EQ(on[2]["offlineGemsMean"].get<double>(), static_cast<double>(c.paid));
    // The saver keeps most of it: the level ends with the earnings in hand.
    if (c.paid > 0 && std::string(c.strategy) == "saver") {
      EXPECT_GT(on[2]["gemsAfterMean"].get<double>(),
                off[2]["gemsAfterMean"].get<double>() + static_cast<double>(c.paid) / 2);
    }
  }
}

// Free units come to every player; the gacha, the lucky reward and the unlock bonus only to a
// strategy that takes ad rewards, whose every ad is counted.
TEST(SimulateCommand, MetaAdRewardsAreTakenOnlyByTheAdsStrategy) {
  TempDir dir;
  auto totals = [&](std::vector<std::string> extra) {
    const Sim s = Simulate(
        With({"--levels", "1-11", "--runs", "2", "--json", "--out", dir.path() + "/out"}, extra));
    EXPECT_EQ(s.rc, 0) << s.err;
    return nlohmann::json::parse(s.out)["totals"];
  };
  const auto off = totals({});
  const auto greedy = totals({"--meta", "on"});
  const auto ads = totals({"--meta", "on", "--strategy", "ads"});
  // Level 6 (index 5) offers the free unit by the level schedule.
  EXPECT_GE(greedy["freeUnits"].get<int>(), 2);
  for (const char* adReward : {"gachaSpins", "luckyGems", "unlockGems"})
    EXPECT_EQ(greedy[adReward], 0) << adReward;
  EXPECT_EQ(greedy["ads"], off["ads"]);  // the victory wheel's ads, nothing more
  // One spin a level from level 5 on: 7 a run, the first of the install free.
  EXPECT_EQ(ads["gachaSpins"], 2 * 7);
  EXPECT_GT(ads["unlockGems"].get<int64_t>(), 0);
  EXPECT_GT(ads["ads"].get<int>(), greedy["ads"].get<int>() + 2 * 6);
  // The first victory's spin is free: one level, one run, no ad whatever the arrow lands on.
  const Sim first =
      Simulate({"--levels", "1-1", "--runs", "1", "--json", "--out", dir.path() + "/1"});
  ASSERT_EQ(first.rc, 0) << first.err;
  EXPECT_EQ(nlohmann::json::parse(first.out)["totals"]["ads"], 0);
}

// A boss table of one row at level 2, paying 500 for a victory and 7 for a defeat.
std::string AssetsWithBoss(const TempDir& dir, int32_t health, int32_t damage) {
  return AssetsWith(dir, "BossRSD", [&](nlohmann::ordered_json& sheets) {
    sheets["Boss"] = nlohmann::ordered_json::array({{{"Lv", 2},
                                                     {"C", 1},
                                                     {"Id1", 1},
                                                     {"Hp1", health},
                                                     {"Dmg1", damage},
                                                     {"AtkRate1", 1},
                                                     {"Pos1", 8},
                                                     {"Id2", 0},
                                                     {"Hp2", 0},
                                                     {"Dmg2", 0},
                                                     {"AtkRate2", 0},
                                                     {"Pos2", 0}}});
    sheets["Earn"] = nlohmann::ordered_json::array(
        {{{"Lv", 2}, {"LoseMin", 7}, {"LoseMax", 8}, {"WinMin", 500}, {"WinMax", 501}}});
  });
}

TEST(SimulateCommand, ABossFightIsPlayedWithItsPayoutAndRetries) {
  struct Case {
    const char* name;
    int32_t health, damage;
    std::vector<std::string> args;
    int fights;
    double gems, winRate;
  };
  const Case cases[] = {
      {"weak boss forced on", 1, 1, {"--boss", "on"}, 1, 500, 1},
      {"hopeless boss, one retry",
       2000000000,
       1000000,
       {"--boss", "on", "--boss-retries", "1"},
       2,
       14,
       0},
      {"forced off", 1, 1, {"--boss", "off", "--remote", "REMOTE"}, 0, 0, 0},
      {"switched on by the remote document", 1, 1, {"--remote", "REMOTE"}, 1, 500, 1},
      {"as shipped, switched off", 1, 1, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string assets = AssetsWithBoss(dir, c.health, c.damage);
    const std::string remote = dir.path() + "/remote.json";
    std::ofstream(remote) << R"({"enable_boss": true})";
    std::vector<std::string> args = {"--assets", assets,  "--levels",         "1-3",
                                     "--runs",   "1",     "--wheel",          "x1",
                                     "--json",   "--out", dir.path() + "/out"};
    for (const auto& a : c.args) args.push_back(a == "REMOTE" ? remote : a);
    const Sim s = Simulate(args);
    ASSERT_EQ(s.rc, 0) << s.err;
    const auto summary = nlohmann::json::parse(s.out);
    const auto& level2 = summary["levelStats"][1];
    EXPECT_EQ(level2["bossOffered"], c.fights > 0 ? 1 : 0);
    EXPECT_EQ(level2["bossFightsMean"].get<double>(), c.fights);
    EXPECT_EQ(level2["bossGemsMean"].get<double>(), c.gems);
    EXPECT_EQ(level2["bossWinRate"].get<double>(), c.winRate);
    // The level is played after its boss fight, won or lost, and the other levels have none.
    EXPECT_EQ(level2["winRate"].get<double>(), 1.0);
    for (int row : {0, 2}) {
      EXPECT_EQ(summary["levelStats"][row]["bossOffered"], 0);
    }
    EXPECT_EQ(summary["totals"]["bossFights"], c.fights);
  }
}

TEST(SimulateCommand, BrokenTablesAndOptionsAreRefusedBeforeAnyRun) {
  TempDir dir;
  const std::string broken =
      AssetsWithLevel(dir, 11, [](nlohmann::ordered_json& row) { row["R2_3"] = "M1x"; });
  const std::string badRemote = dir.path() + "/bad-remote.json";
  std::ofstream(badRemote) << R"({"enable_boss": 3})";
  struct Case {
    std::vector<std::string> args;
    int rc;
    const char* message;
  };
  const Case cases[] = {
      {{"--assets", broken}, 1, "column R2_3"},
      {{"--levels", "5-2"}, 2, "--levels"},
      {{"--levels", "0-3"}, 2, "--levels"},
      {{"--shard", "3/2"}, 2, "--shard"},
      {{"--shard", "1/0"}, 2, "--shard"},
      {{"--strategy", "lucky"}, 2, "unknown strategy \"lucky\""},
      {{"--wheel", "x0"}, 2, "--wheel"},
      {{"--meta", "maybe"}, 2, "--meta takes on or off, not maybe"},
      {{"--session-gap", "60"}, 2, "--session-gap applies only with --meta on"},
      {{"--meta", "on", "--session-levels", "0"}, 2, "--session-levels takes a whole number"},
      {{"--meta", "on", "--session-gap", "-5"}, 2, "--session-gap takes a whole number"},
      {{"--meta", "on", "--sessions-per-day", "2.5"}, 2, "--sessions-per-day takes a whole"},
      {{"--boss", "always"}, 2, "--boss takes on, off or config, not always"},
      {{"--boss-retries", "x"}, 2, "--boss-retries takes a whole number"},
      {{"--remote", dir.path() + "/missing.json"}, 2, "--remote"},
      {{"--remote", badRemote}, 2, "\"enable_boss\" is not a boolean"},
      {{"--assets", dir.path() + "/none"}, 2, "is not a folder"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.path() + "/out";
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const Sim s = Simulate(With({"--runs", "1", "--out", out}, c.args));
    EXPECT_EQ(s.rc, c.rc);
    EXPECT_NE(s.err.find(c.message), std::string::npos) << s.err;
    EXPECT_FALSE(fs::exists(out + "/levels.csv"));
  }
}

}  // namespace
}  // namespace fc::test
