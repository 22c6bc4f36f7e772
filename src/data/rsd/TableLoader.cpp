#include "src/data/rsd/TableLoader.h"

namespace game {

namespace {

std::string MissingSheet(const RSDAsset& asset, const std::vector<RSDSheetDesc>& sheets) {
  for (const auto& s : sheets)
    if (!asset.HasSheet(s.SheetName())) return s.SheetName();
  return {};
}

}  // namespace

std::shared_ptr<RSDAsset> LoadTableAsset(const TableSource& source) {
  auto asset = RSDAsset::Load(source.assetName);
  if (!asset) {
    // Without the shipped asset the manager still knows its sheets, so a custom text can serve.
    asset = std::make_shared<RSDAsset>();
    asset->SetSheets(source.sheets);
  }

  // A custom text replaces the shipped one only if it is sheet data holding every sheet the
  // manager reads. Anything else (a typo in a remote value, a half-written table) is logged and
  // the shipped table stays in use: the game must never be left without a table.
  if (!source.customText.empty()) {
    asset->SetCachedJsonData(source.customText);
    bool ok = asset->Init(nullptr, nullptr);
    std::string missing = ok ? MissingSheet(*asset, source.sheets) : std::string();
    if (ok && missing.empty()) {
      fc::Log::Info(source.owner + ": using the custom table text");
      return asset;
    }
    fc::Log::Error(
        source.owner + ": the custom table text is rejected (" +
        (ok ? "it has no sheet '" + missing + "'" : std::string("it is not sheet data")) +
        "); the shipped table stays in use");
    asset = RSDAsset::Load(source.assetName);
    if (!asset) {
      asset = std::make_shared<RSDAsset>();
      asset->SetSheets(source.sheets);
    }
  }

  if (!asset->Init(nullptr, nullptr))
    fc::Log::Error(source.owner + ": the table asset '" + source.assetName + "' could not be read");
  return asset;
}

}  // namespace game
