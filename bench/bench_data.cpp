// The cost of loading each shipped game table from its text: the asset file read into the
// descriptors and the sheets' JSON text, parsed into typed rows, and the rows taken as a list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "src/data/BossRsd.h"
#include "src/data/GemManager.h"
#include "src/data/LevelManager.h"
#include "src/data/Validator.h"
#include "src/data/rsd/RSDAsset.h"

namespace {

std::string ReadShipped(const std::string& name) {
  std::ifstream in(std::string(FUSECRAFT_ASSET_DIR) + "/data/" + name + ".json", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::shared_ptr<game::RSDAsset> Parse(benchmark::State& state, const std::string& text,
                                      const char* name) {
  auto asset = game::RSDAsset::FromText(text, name);
  if (!asset || !asset->Init(nullptr, nullptr)) {
    state.SkipWithError("the shipped asset does not load");
    return nullptr;
  }
  return asset;
}

void BM_LoadLevelTable(benchmark::State& state) {
  game::RSDTypes::Register<game::LevelDOB>();
  const std::string text = ReadShipped("LevelRSD");
  for (auto _ : state) {
    auto asset = Parse(state, text, "LevelRSD");
    if (!asset) break;
    auto rows = asset->GetSheet<game::LevelDOB>("Level");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_LoadLevelTable);

void BM_LoadGemTables(benchmark::State& state) {
  game::RSDTypes::Register<game::CostDOB>();
  game::RSDTypes::Register<game::EarnDOB>();
  game::RSDTypes::Register<game::OfflineDOB>();
  game::RSDTypes::Register<game::RewardDOB>();
  const std::string text = ReadShipped("FusecraftRSD");
  for (auto _ : state) {
    auto asset = Parse(state, text, "FusecraftRSD");
    if (!asset) break;
    auto cost = asset->GetSheet<game::CostDOB>("Cost");
    auto earn = asset->GetSheet<game::EarnDOB>("Earn");
    auto offline = asset->GetSheet<game::OfflineDOB>("Offline");
    auto reward = asset->GetSheet<game::RewardDOB>("Reward");
    benchmark::DoNotOptimize(cost);
    benchmark::DoNotOptimize(earn);
    benchmark::DoNotOptimize(offline);
    benchmark::DoNotOptimize(reward);
  }
}
BENCHMARK(BM_LoadGemTables);

void BM_LoadBossTable(benchmark::State& state) {
  game::RSDTypes::Register<game::BossDOB>();
  game::RSDTypes::Register<game::EarnDOB>();
  const std::string text = ReadShipped("BossRSD");
  for (auto _ : state) {
    auto asset = Parse(state, text, "BossRSD");
    if (!asset) break;
    auto boss = asset->GetSheet<game::BossDOB>("Boss");
    auto earn = asset->GetSheet<game::EarnDOB>("Earn");
    benchmark::DoNotOptimize(boss);
    benchmark::DoNotOptimize(earn);
  }
}
BENCHMARK(BM_LoadBossTable);

// `fusecraft validate` on a custom level table of state.range(0) sound rows against the shipped
// tables: the table's text is parsed once, and the findings (the shipped economy has no rows
// for most of those levels) are counted past the first thousand.
void BM_ValidateLongLevelTable(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("fusecraft-bench-level-" + std::to_string(getpid()) + ".json");
  {
    std::ofstream out(path, std::ios::binary);
    out << R"({"Level":[)";
    for (int64_t lv = 1; lv <= state.range(0); ++lv)
      out << (lv > 1 ? "," : "") << R"({"Lv":)" << lv << R"(,"R1_1":"M0","R3_3":"R0"})";
    out << "]}";
  }
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    auto report = game::Validate(FUSECRAFT_ASSET_DIR, {path.string()});
    benchmark::DoNotOptimize(report);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ValidateLongLevelTable)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
