// The cost of one durable write of a player record the size of a typical UserData text.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/sqlite/SqliteStore.h"

namespace {

// Pads the open "Padding" string with x up to 298 bytes, then the closing quote and brace make
// exactly 300 bytes of valid JSON.
std::string RecordText() {
  std::string text =
      R"({"CurrentLevel":42,"Gem":123456,"Key":0,"IsFirstOpen":false,"ReceiveFirstOpenGem":true,)"
      R"("IsFirstTimePlaying":false,"IsShowIntro":false,"IsAcceptGDPR":true,"WaitAcceptGDPR":false,)"
      R"("IsReceiveFreeSkin":false,"LastActiveDateTime":"2024-03-05T00:00:00+07:00","Sessions":17,)"
      R"("Padding":")";
  while (text.size() < 298) text += 'x';
  return text + "\"}";
}

void BM_SqliteStoreSet(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fc-bench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::string dir = buffer.data();
  {
    // The store lives in this inner block so that it is destroyed before its folder is removed; a
    // failed open also falls through to that removal.
    auto store = fc::SqliteStore::Open(dir + "/store.db");
    if (!store) {
      state.SkipWithError("cannot open the store");
    } else {
      const std::string value = RecordText();
      const std::string keys[] = {"UserData", "SettingData", "SaveGameData"};
      size_t i = 0;
      for (auto _ : state) {
        // Writes rotate through the three keys: iterations 0, 1, 2, 3 use UserData, SettingData,
        // SaveGameData, UserData.
        bool ok = store->Set(keys[i++ % 3], value);
        benchmark::DoNotOptimize(ok);
      }
      // Counts value bytes only, 300 per iteration, not the keys.
      state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * value.size()));
    }
  }
  // With an error code, a failed removal is ignored instead of throwing.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SqliteStoreSet);

}  // namespace
