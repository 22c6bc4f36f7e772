// The campaign simulator's throughput: one whole run of levels 1-10 with the greedy strategy
// on the shipped tables (a fresh install, the purchases and merges, every fight at fixed 60 Hz
// frames, the payouts), in this process on one core.
#include <benchmark/benchmark.h>

#include "app/Simulate.h"
#include "engine/core/Resources.h"

namespace {

void SimulateLevels(benchmark::State& state, bool meta) {
  fc::app::SimulateOptions options;
  options.assets = fc::Resources::Root();
  options.fromLevel = 1;
  options.toLevel = 10;
  options.meta = meta;
  if (meta) options.strategy = "ads";
  uint64_t seed = 1;
  int64_t levels = 0;
  for (auto _ : state) {
    const fc::app::RunResult run = fc::app::SimulateOneRun(options, seed++, 0);
    levels += static_cast<int64_t>(run.levels.size());
  }
  state.counters["levels_per_s"] =
      benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
}

void BM_SimulateLevels1to10(benchmark::State& state) { SimulateLevels(state, false); }
BENCHMARK(BM_SimulateLevels1to10)->Unit(benchmark::kMillisecond);

// The same with the meta features and every ad reward taken.
void BM_SimulateLevels1to10Meta(benchmark::State& state) { SimulateLevels(state, true); }
BENCHMARK(BM_SimulateLevels1to10Meta)->Unit(benchmark::kMillisecond);

}  // namespace
