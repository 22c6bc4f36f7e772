// `fusecraft validate` as a designer runs it: the shipped tables are clean; a broken copy is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/GameProcess.h"

namespace fc::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, which the JSON parse in the caller then
// rejects by throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ValidateCommand, ShippedTablesAreClean) {
  GameProcess run({"validate", "--assets", FUSECRAFT_SOURCE_DIR "/assets"});
  EXPECT_EQ(run.Wait(), 0);
}

TEST(ValidateCommand, BrokenCopyReportsTheCellAndFails) {
  TempDir dir;
  fs::copy(FUSECRAFT_SOURCE_DIR "/assets", dir.path() + "/assets", fs::copy_options::recursive);
  std::string levelPath = dir.path() + "/assets/data/LevelRSD.json";
  auto asset = nlohmann::ordered_json::parse(ReadAll(levelPath));
  // The sheets are JSON text held in a string inside the asset's own JSON, so they are parsed a
  // second time here and dumped back into a string after the edit. The ordered type keeps the keys
  // in their order.
  auto sheets = nlohmann::ordered_json::parse(asset["_cachedJsonData"].get<std::string>());
  sheets["Level"][11]["R2_3"] = "M1x";  // row 12, level 13
  asset["_cachedJsonData"] = sheets.dump();
  // The temporary stream closes at the end of this statement, so the edited table is fully written
  // before the process below reads it.
  std::ofstream(levelPath) << asset.dump(2);

  GameProcess run({"validate", "--json", "--assets", dir.path() + "/assets"});
  // With exceptions off, output that is not JSON gives a discarded value, which the is_object
  // check below turns into a plain failure.
  nlohmann::json report = nlohmann::json::parse(run.ReadToEnd(), nullptr, false);
  EXPECT_EQ(run.Wait(), 1);
  ASSERT_TRUE(report.is_object()) << report.dump();
  bool found = false;
  // The defaults let findings without a column, sheet or lv be passed over instead of throwing.
  for (auto& f : report["findings"])
    if (f.value("column", "") == "R2_3" && f.value("sheet", "") == "Level" &&
        f.value("lv", 0) == 12)
      found = true;
  EXPECT_EQ(report["errors"], 1);
  EXPECT_TRUE(found) << report.dump();
}

TEST(ValidateCommand, ALongBrokenTableListsTheFirstFindingsAndCountsTheRest) {
  TempDir dir;
  nlohmann::json rows = nlohmann::json::array();
  for (int lv = 1; lv <= 3000; ++lv) rows.push_back({{"Lv", lv}, {"R1_1", "X"}});
  const std::string path = dir.path() + "/level.json";
  std::ofstream(path) << nlohmann::json{{"Level", rows}}.dump();

  GameProcess run({"validate", "--json", "--assets", FUSECRAFT_SOURCE_DIR "/assets", path});
  nlohmann::json report = nlohmann::json::parse(run.ReadToEnd(), nullptr, false);
  EXPECT_EQ(run.Wait(), 1);
  ASSERT_TRUE(report.is_object());
  // The list stops at 1000 while the totals go on counting: 3000 errors and 3000 warnings would
  // leave 5000 omitted.
  EXPECT_EQ(report["findings"].size(), 1000u);
  // Per row a bad cell and a formation without enemies, and the shipped economy lacks rows.
  EXPECT_GE(report["errors"].get<int64_t>(), 3000);
  EXPECT_GE(report["warnings"].get<int64_t>(), 3000);
  EXPECT_EQ(report["omitted"].get<int64_t>(),
            report["errors"].get<int64_t>() + report["warnings"].get<int64_t>() - 1000);
}

TEST(ValidateCommand, MissingFileIsAClearError) {
  GameProcess run({"validate", "/nonexistent/table.json"});
  // Status 2 sets a file that cannot be read apart from status 1, a table read and found broken.
  EXPECT_EQ(run.Wait(), 2);
}

}  // namespace
}  // namespace fc::test
