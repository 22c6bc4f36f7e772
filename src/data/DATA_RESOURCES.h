// Names of the sheet-data assets, as loaded through Resources (under assets/data/).
#pragma once

namespace game {

struct DATA_RESOURCES {
  static constexpr const char* GEM_RSD_ASSET = "FusecraftRSD";
  static constexpr const char* LEVEL_RSD_ASSET = "LevelRSD";
  static constexpr const char* BOSS_RSD_ASSET = "BossRSD";
};

}  // namespace game
