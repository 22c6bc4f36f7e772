// Loads a table manager's sheet-data asset once: the shipped asset, or the custom text that
// replaces its JSON text, falling back to the shipped text when the custom one cannot be used.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/data/rsd/RSDAsset.h"

namespace game {

struct TableSource {
  std::string assetName;             // "LevelRSD"
  std::string customText;            // from the configuration; empty: none
  std::vector<RSDSheetDesc> sheets;  // the sheets the manager reads (used if the asset is missing)
  std::string owner;                 // the manager's name, for the log
};

// Never null. The asset is parsed (HasData) unless neither text could be read, which is logged.
std::shared_ptr<RSDAsset> LoadTableAsset(const TableSource& source);

}  // namespace game
