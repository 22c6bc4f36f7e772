// Sheet data: a whole sheet-data asset, and a text of sheets as the remote configuration hands
// it over, through the parser into typed rows.
#include <filesystem>

#include "engine/core/Resources.h"
#include "fuzz/FuzzInput.h"
#include "src/data/BossRsd.h"
#include "src/data/GemManager.h"
#include "src/data/LevelManager.h"
#include "src/data/rsd/RSDAsset.h"
#include "src/data/rsd/RSDSerializer.h"

namespace {

// Every sheet the shipped assets describe, with its row type.
const std::vector<game::SheetSerializeDesc>& Sheets() {
  // Built once, on the first call, and reused for later inputs, so the asset folder is not read
  // again for each one. The row types have to be registered before the loop, which looks them up
  // by class name.
  static const std::vector<game::SheetSerializeDesc> sheets = [] {
    game::RSDTypes::Register<game::LevelDOB>();
    game::RSDTypes::Register<game::BossDOB>();
    game::RSDTypes::Register<game::CostDOB>();
    game::RSDTypes::Register<game::EarnDOB>();
    game::RSDTypes::Register<game::OfflineDOB>();
    game::RSDTypes::Register<game::RewardDOB>();
    std::vector<game::SheetSerializeDesc> out;
    for (const auto& e : std::filesystem::directory_iterator(FUSECRAFT_ASSET_DIR "/data")) {
      if (e.path().extension() != ".json") continue;
      auto text = fc::Resources::LoadText("data/" + e.path().stem().string());
      auto asset = text ? game::RSDAsset::FromText(text->text, e.path().stem().string()) : nullptr;
      // A file that cannot be loaded, or that does not parse as a sheet asset, adds no sheets.
      if (!asset) continue;
      for (const auto& s : asset->Sheets())
        out.push_back({s.SheetName(), game::RSDTypes::Find(s.TargetClass())});
    }
    return out;
  }();
  return sheets;
}

}  // namespace

// Reads the same bytes in two ways: as a whole asset, whose own sheet list says what to
// deserialize, and as bare sheet text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  game::RSDSerializerDefaultLit serializer;
  if (auto asset = game::RSDAsset::FromText(text, "Fuzz")) {
    std::vector<game::SheetSerializeDesc> descs;
    for (const auto& s : asset->Sheets())
      descs.push_back({s.SheetName(), game::RSDTypes::Find(s.TargetClass())});
    serializer.Deserialize(descs, asset->CachedJsonData());
  }
  // Runs even when the input is no asset, so plain sheet text still reaches the typed rows through
  // the shipped descriptions.
  serializer.Deserialize(Sheets(), text);
  return 0;
}
