// The cost of the compact gem text, of one assignment to UserData written durably to the SQLite
// store (the write the game makes on every gem change), with its median and 99th percentile over
// 10,000 writes, and of loading and committing records whose saved board holds many entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/MemoryStore.h"
#include "engine/storage/sqlite/SqliteStore.h"
#include "src/player/DataManager.h"
#include "src/util/MyFunc.h"

namespace {

void BM_FormatMoney(benchmark::State& state) {
  const int64_t amounts[] = {0, 999, 1250, 999999, 1234567, 1500000000, -1500, 5000000000000};
  size_t i = 0;
  for (auto _ : state) {
    std::string text = game::MyFunc::FormatMoney(amounts[i++ & 7]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatMoney);

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fc-bench-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

void BM_WriteUserDataSqlite(benchmark::State& state) {
  const std::string dir = MakeTempDir();
  if (dir.empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  {
    auto store = fc::SqliteStore::Open(dir + "/store.db");
    if (!store) {
      state.SkipWithError("cannot open the store");
    } else {
      game::DataManager manager(*store);
      std::vector<double> micros;
      micros.reserve(static_cast<size_t>(state.max_iterations));
      int64_t gem = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        manager.UserData->SetGem(++gem);  // serialises and writes the record
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
      }
      std::sort(micros.begin(), micros.end());
      if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WriteUserDataSqlite)
    ->Iterations(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A progress record whose board holds `state.range(0)` entries (a hand-edited or foreign save):
// the manager reads it and commits it once, as at a start. The time should grow with the text's
// length, not with its square.
void BM_StartWithLargeSavedBoard(benchmark::State& state) {
  game::SaveGameData save;
  for (int32_t cell = 0; cell < state.range(0); ++cell)
    save.Units.insert_or_assign(cell, game::UnitEntity(cell % 11, game::Race::Melee));
  const std::string text = save.ToJson();
  for (auto _ : state) {
    state.PauseTiming();
    fc::MemoryStore store;
    store.Set("SaveGameData", text);
    state.ResumeTiming();
    game::DataManager manager(store);
    benchmark::DoNotOptimize(manager.SaveGameData->Units.size());
  }
  state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StartWithLargeSavedBoard)
    ->Arg(15)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
