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

// A copy of the shipped assets whose level table row `row` (from 0) is changed by `edit`.
std::string AssetsWithLevel(const TempDir& dir, int row,
                            const std::function<void(nlohmann::ordered_json&)>& edit) {
  const std::string assets = dir.path() + "/assets";
  fs::copy(FUSECRAFT_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  const std::string levelPath = assets + "/data/LevelRSD.json";
  auto asset = nlohmann::ordered_json::parse(ReadAll(levelPath));
  auto sheets = nlohmann::ordered_json::parse(asset["_cachedJsonData"].get<std::string>());
  edit(sheets["Level"][static_cast<size_t>(row)]);
  asset["_cachedJsonData"] = sheets.dump();
  std::ofstream(levelPath) << asset.dump(2);
  return assets;
}

const std::vector<std::string> kSmall = {"--levels", "1-3", "--runs", "3", "--seed", "7"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SimulateCommand, WorkersAndShardsDoNotChangeTheTables) {
  TempDir dir;
  const std::string one = dir.path() + "/one", four = dir.path() + "/four";
  ASSERT_EQ(Simulate(With(kSmall, {"--jobs", "1", "--out", one})).rc, 0);
  ASSERT_EQ(Simulate(With(kSmall, {"--jobs", "4", "--out", four})).rc, 0);
  const std::string levels = ReadAll(one + "/levels.csv");
  ASSERT_NE(levels.find("\n3,3,"), std::string::npos) << levels;  // level 3, three runs
  EXPECT_EQ(ReadAll(four + "/levels.csv"), levels);
  EXPECT_EQ(ReadAll(four + "/runs.csv"), ReadAll(one + "/runs.csv"));

  const std::string s1 = dir.path() + "/s1", s2 = dir.path() + "/s2", merged = dir.path() + "/m";
  ASSERT_EQ(Simulate(With(kSmall, {"--shard", "1/2", "--jobs", "2", "--out", s1})).rc, 0);
  ASSERT_EQ(Simulate(With(kSmall, {"--shard", "2/2", "--jobs", "2", "--out", s2})).rc, 0);
  EXPECT_NE(ReadAll(s1 + "/runs.csv"), ReadAll(one + "/runs.csv"));  // a part only
  ASSERT_EQ(Simulate({"merge", s1, s2, "--out", merged}).rc, 0);
  EXPECT_EQ(ReadAll(merged + "/levels.csv"), levels);
  EXPECT_EQ(ReadAll(merged + "/runs.csv"), ReadAll(one + "/runs.csv"));
  EXPECT_TRUE(fs::exists(merged + "/report.html"));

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
  const std::string runs = ReadAll(out + "/runs.csv");
  EXPECT_NE(runs.find(",3\n"), std::string::npos) << runs;  // stuck at 3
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

TEST(SimulateCommand, BrokenTablesAndOptionsAreRefusedBeforeAnyRun) {
  TempDir dir;
  const std::string broken =
      AssetsWithLevel(dir, 11, [](nlohmann::ordered_json& row) { row["R2_3"] = "M1x"; });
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
      {{"--meta", "on"}, 2, "--meta on is not supported"},
      {{"--remote", dir.path() + "/missing.json"}, 2, "--remote"},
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
