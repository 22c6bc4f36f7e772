// Fixtures of the table tests: a test world, the player's records in memory, and an assets folder
// of its own where a test writes the sheet-data assets it needs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/storage/MemoryStore.h"
#include "src/data/BossRsd.h"
#include "src/data/GameConfig.h"
#include "src/data/GemManager.h"
#include "src/data/LevelManager.h"
#include "src/player/DataManager.h"
#include "tests/support/TestWorld.h"

namespace game::test {

// Gives each table test a private assets folder, an in-memory player store and freshly reset
// managers, so that sheets and records of one test do not reach the next. AssetText builds the
// asset's JSON and WriteAsset stores it under data in that folder, where a manager finds it when
// it first loads. Writing clears the resource cache but not the managers: a test that writes after
// a manager has loaded must reset that manager too. TearDown undoes the set-up and points the
// resources back at the shipped assets.
inline std::string ShippedAssets() { return FUSECRAFT_SOURCE_DIR "/assets"; }

// A sheet-data asset file: descriptors (sheet name, row type) and the sheets' JSON text.
inline std::string AssetText(const std::vector<std::pair<std::string, std::string>>& sheets,
                             const std::string& cachedJson, const std::string& serverURL = "",
                             const std::string& spreadsheetId = "") {
  nlohmann::json a;
  a["_serverURL"] = serverURL;
  a["_spreadsheetId"] = spreadsheetId;
  a["_sheets"] = nlohmann::json::array();
  for (const auto& [name, type] : sheets)
    a["_sheets"].push_back(
        {{"_sheetName", name}, {"_targetClass", type}, {"_majorDimension", "Rows"}});
  // Stored as a JSON string, not as a nested object, so dump() escapes the quotes of the sheets'
  // text and the loader has to parse it a second time.
  a["_cachedJsonData"] = cachedJson;
  return a.dump();
}

// The list is a function-local static, built on the first call, so the returned reference stays
// valid for the rest of the run.
inline const std::vector<std::pair<std::string, std::string>>& LevelSheets() {
  static const std::vector<std::pair<std::string, std::string>> s = {{"Level", "LevelDOB"}};
  return s;
}
inline const std::vector<std::pair<std::string, std::string>>& GemSheets() {
  static const std::vector<std::pair<std::string, std::string>> s = {
      {"Cost", "CostDOB"}, {"Earn", "EarnDOB"}, {"Offline", "OfflineDOB"}, {"Reward", "RewardDOB"}};
  return s;
}
inline const std::vector<std::pair<std::string, std::string>>& BossSheets() {
  static const std::vector<std::pair<std::string, std::string>> s = {{"Boss", "BossDOB"},
                                                                     {"Earn", "EarnDOB"}};
  return s;
}

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter separates tests within a process and the process id separates test processes
    // running side by side: the third test of process 4242 uses fc-tables-4242-2.
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("fc-tables-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_ / "data");
    UseAssets(dir_.string());
    DataManager::ResetForTests();
    // The store is passed by address and belongs to the fixture, so TearDown resets DataManager
    // while the store still exists.
    DataManager::Init(&store_);
    ResetManagers();
  }
  void TearDown() override {
    ResetManagers();
    DataManager::ResetForTests();
    UseAssets(ShippedAssets());
    std::error_code ec;
    // The error_code form does not throw on a failed delete, so a leftover folder does not fail
    // the test.
    std::filesystem::remove_all(dir_, ec);
  }

  static void UseAssets(const std::string& root) {
    fc::Resources::SetRoot(root);
    // Without this, text loaded under the previous root could still be served for the same asset
    // name. Resetting GameConfig next also drops custom table texts set by a test.
    fc::Resources::ClearCache();
    GameConfig::ResetForTests();
  }
  static void ResetManagers() {
    LevelManager::ResetForTests();
    GemManager::ResetForTests();
    BossRsd::ResetForTests();
  }

  void WriteFile(const std::string& relative, const std::string& text) {
    auto p = dir_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the cache is cleared and the asset read again.
    std::ofstream(p, std::ios::binary) << text;
    fc::Resources::ClearCache();
  }
  void WriteAsset(const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& sheets,
                  const std::string& cachedJson) {
    WriteFile("data/" + name + ".json", AssetText(sheets, cachedJson));
  }

  UserData& User() { return *DataManager::Instance().UserData; }
  SaveGameData& Save() { return *DataManager::Instance().SaveGameData; }
  // Level number n is played while CurrentLevel is n - 1.
  void PlayLevel(int32_t n) { User().SetCurrentLevel(n - 1); }

  // Declared first, so the world is built before the store and destroyed after it.
  fc::test::TestWorld world_;
  fc::MemoryStore store_;
  std::filesystem::path dir_;
};

}  // namespace game::test
