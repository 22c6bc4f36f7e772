/*
 * Checks how house-ad settings are read from a JSON file or value, how a running script changes
 * the fill answers, and which setting wins for a given load. Settings start from defaults, and a
 * faulty member in the file is logged and leaves its default in place, while a faulty fill request
 * is refused as a whole. Fill answers come from pending lists first and from rates after that.
 * Lists are used up as loads are answered, so the order of the calls on one settings object
 * matters in these tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/ads/HouseAdSettings.h"

namespace fc::platform {
namespace {

// A directory that lives as long as the object. Its name comes from the running test, so it can
// only be made inside a test body, and a second one in the same test would wipe the first.
// Leftovers of a run that broke off are removed before the directory is created.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("fc-house-ads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string str() const { return path_.string(); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before a
  // test calls Load.
  void Write(const std::string& text) const {
    std::ofstream(path_ / HouseAdSettings::kFileName) << text;
  }

 private:
  std::filesystem::path path_;
};

// Answers of the next `n` loads. The generator starts from the same seed on each call, so rates
// repeat their draws, but `s` is changed: list answers taken here are gone for the next call.
std::vector<bool> Loads(HouseAdSettings& s, AdKind k, const std::string& unit, int n) {
  std::mt19937_64 rng(7);
  std::vector<bool> out;
  for (int i = 0; i < n; ++i) out.push_back(s.NextFill(k, unit, rng));
  return out;
}

TEST(HouseAdSettings, DefaultsFillEverythingAfterAShortDelay) {
  HouseAdSettings s = HouseAdSettings::Load("");  // an in-memory run has no file
  for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::OpenAd}) {
    EXPECT_GT(s.LatencyFor(k, "any"), 0.0) << AdKindName(k);
    EXPECT_LE(s.LatencyFor(k, "any"), 1.0) << AdKindName(k);
    EXPECT_EQ(Loads(s, k, "any", 3), std::vector<bool>({true, true, true})) << AdKindName(k);
  }
  EXPECT_FALSE(s.autoClose);
}

TEST(HouseAdSettings, FileGivesLatencyAndFillPerKindAndPerUnit) {
  TempDir dir;
  dir.Write(R"({
    "interstitial": {"latency": 2, "fill": false, "countdown": 3},
    "rewarded": {"fill": [false, true], "revenue": null},
    "units": {"open-2": {"fill": false, "latency": 0.25}},
    "rewardedRetry": 4, "autoClose": true
  })");
  HouseAdSettings s = HouseAdSettings::Load(dir.str());
  EXPECT_DOUBLE_EQ(s.LatencyFor(AdKind::Interstitial, "x"), 2.0);
  EXPECT_DOUBLE_EQ(s.kind(AdKind::Interstitial).countdown, 3.0);
  EXPECT_EQ(Loads(s, AdKind::Interstitial, "x", 2), std::vector<bool>({false, false}));
  // A list answers the next loads, then the kind's rate (1 here) holds.
  EXPECT_EQ(Loads(s, AdKind::Rewarded, "r", 3), std::vector<bool>({false, true, true}));
  // A null in the file means no revenue at all, which differs from leaving the member out.
  EXPECT_FALSE(s.kind(AdKind::Rewarded).revenue.has_value());
  // The unit's own settings win over its kind's; other units keep the kind's.
  EXPECT_DOUBLE_EQ(s.LatencyFor(AdKind::OpenAd, "open-2"), 0.25);
  EXPECT_EQ(Loads(s, AdKind::OpenAd, "open-2", 1), std::vector<bool>({false}));
  // This unit has no entry, and the file has none for its kind either, so the default rate of 1
  // answers.
  EXPECT_EQ(Loads(s, AdKind::OpenAd, "open-1", 1), std::vector<bool>({true}));
  EXPECT_DOUBLE_EQ(s.rewardedRetrySeconds, 4.0);
  EXPECT_TRUE(s.autoClose);
}

TEST(HouseAdSettings, BadFileOrMembersAreLoggedAndKeepTheDefaults) {
  auto log = std::make_shared<MemorySink>();
  Log::AddSink(log);
  {
    TempDir dir;
    dir.Write("{ not json");
    HouseAdSettings s = HouseAdSettings::Load(dir.str());
    EXPECT_DOUBLE_EQ(s.LatencyFor(AdKind::Banner, "b"),
                     HouseAdSettings().LatencyFor(AdKind::Banner, "b"));
    EXPECT_TRUE(log->Contains("is not a JSON object; using the defaults"));
    // Declared after `dir`, so the file is closed before the directory is removed.
    std::ifstream kept(std::filesystem::path(dir.str()) / HouseAdSettings::kFileName);
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "{ not json");  // left for the developer to fix
  }
  // Each bad value sits beside others, to show that one fault doesn't stop the reading. The 3601
  // is just over the hour that a number of seconds may reach, and 1e300 is far over it; both leave
  // the default rather than being cut down to 3600.
  HouseAdSettings s = HouseAdSettings::FromJson(nlohmann::json::parse(R"({
    "interstitial": {"latency": -1, "fill": 2, "colour": "red"},
    "banner": "fast", "bogus": 1, "units": {"u": {"fill": [true, 3]}},
    "rewarded": {"countdown": 1e300, "latency": 3601}
  })"));
  EXPECT_DOUBLE_EQ(s.kind(AdKind::Rewarded).countdown, 15) << "a countdown is at most an hour";
  EXPECT_DOUBLE_EQ(s.kind(AdKind::Rewarded).latency,
                   HouseAdSettings().kind(AdKind::Rewarded).latency);
  EXPECT_DOUBLE_EQ(s.kind(AdKind::Interstitial).latency, 0.5);
  EXPECT_EQ(Loads(s, AdKind::Interstitial, "u2", 1), std::vector<bool>({true}));
  EXPECT_EQ(Loads(s, AdKind::Interstitial, "u", 1), std::vector<bool>({true}));
  for (const char* fragment :
       {"interstitial.latency is not a number", "interstitial.fill: a fill rate is from 0 to 1",
        "unknown member interstitial.colour", "banner is not an object", "unknown member bogus",
        "units.u.fill: a fill list holds only true and false",
        "rewarded.countdown is not a number of seconds from 0 to 3600",
        "rewarded.latency is not a number of seconds from 0 to 3600"})
    EXPECT_TRUE(log->Contains(fragment)) << fragment;
  // Only EXPECT checks come before this, so the sink is taken out again even when one of them
  // fails.
  Log::RemoveSink(log);
}

TEST(HouseAdSettings, ScriptsWinOverRatesTheUnitsBeforeTheKinds) {
  HouseAdSettings s;
  ASSERT_TRUE(s.ApplyFill(
      nlohmann::json::parse(R"({"openAd": [true, true], "units": {"u1": false}})"), nullptr));
  // The kind's list first, then the unit's rate.
  EXPECT_EQ(Loads(s, AdKind::OpenAd, "u1", 3), std::vector<bool>({true, true, false}));
  ASSERT_TRUE(s.ApplyFill(nlohmann::json::parse(R"({"units": {"u1": [true]}, "openAd": [false]})"),
                          nullptr));
  // The unit's list gives true, then the kind's list gives false. The last false is the rate u1
  // got from the first request: a list doesn't replace a rate, and the kind's own rate of 1 would
  // have given true.
  EXPECT_EQ(Loads(s, AdKind::OpenAd, "u1", 3), std::vector<bool>({true, false, false}));
  // A bool drops a pending list.
  ASSERT_TRUE(s.ApplyFill(nlohmann::json::parse(R"({"openAd": [false, false]})"), nullptr));
  ASSERT_TRUE(s.ApplyFill(nlohmann::json::parse(R"({"openAd": true})"), nullptr));
  // Asked for u2, since u1 still has its own rate of 0, which would win over the kind's.
  EXPECT_EQ(Loads(s, AdKind::OpenAd, "u2", 1), std::vector<bool>({true}));
}

TEST(HouseAdSettings, FillRateDrawsFromTheSeededSource) {
  HouseAdSettings s;
  ASSERT_TRUE(s.ApplyFill(nlohmann::json::parse(R"({"banner": 0.5})"), nullptr));
  std::vector<bool> a = Loads(s, AdKind::Banner, "b", 200);
  EXPECT_EQ(a, Loads(s, AdKind::Banner, "b", 200));  // same seed, same answers
  // At a rate of 0.5 about 100 of 200 loads fill, with a standard deviation near 7, so the bounds
  // lie more than five deviations away.
  const auto fills = std::count(a.begin(), a.end(), true);
  EXPECT_GT(fills, 60);
  EXPECT_LT(fills, 140);
}

TEST(HouseAdSettings, AFaultyFillRequestChangesNothing) {
  // From the second case on, a valid `"interstitial": false` stands beside the fault. The load at
  // the end must still fill, which shows that no part of a refused request was applied.
  struct Case {
    const char* request;
    const char* error;
  } cases[] = {
      {R"([true])", "fill must be an object"},
      {R"({"interstitial": false, "video": true})", "unknown member \"video\""},
      {R"({"interstitial": false, "rewarded": 1.5})", "rewarded: a fill rate is from 0 to 1"},
      {R"({"interstitial": false, "openAd": [true, "no"]})", "openAd: a fill list holds only"},
      {R"({"interstitial": false, "units": [1]})", "units must be an object"},
      {R"({"interstitial": false, "autoClose": 1})", "autoClose must be true or false"},
  };
  // Sizes a script could ask for without bound: a fill list and the ad units.
  const std::string longList = nlohmann::json{{"openAd", std::vector<bool>(1001, true)}}.dump();
  nlohmann::json manyUnits = {{"interstitial", false}, {"units", nlohmann::json::object()}};
  // Runs to 256 inclusive, which makes 257 units, one over the limit, as the list above has 1001
  // answers.
  for (int i = 0; i <= 256; ++i) manyUnits["units"]["u" + std::to_string(i)] = true;
  const std::string manyUnitsText = manyUnits.dump();
  const struct {
    const char* request;
    const char* error;
  } sizes[] = {{longList.c_str(), "openAd: a fill list holds at most 1000 answers"},
               {manyUnitsText.c_str(), "at most 256 ad units"}};
  for (const auto& c : sizes) {
    HouseAdSettings s;
    std::string error;
    EXPECT_FALSE(s.ApplyFill(nlohmann::json::parse(c.request), &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(s.units.empty());
  }
  for (const auto& c : cases) {
    HouseAdSettings s;
    std::string error;
    EXPECT_FALSE(s.ApplyFill(nlohmann::json::parse(c.request), &error)) << c.request;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.request << " -> " << error;
    EXPECT_EQ(Loads(s, AdKind::Interstitial, "i", 1), std::vector<bool>({true})) << c.request;
  }
}

}  // namespace
}  // namespace fc::platform
