/*
 * Expands the field list a second time, into a table that pairs each switch's name and remote key
 * with its member.
 */
#include "src/data/ConfigGame.h"

#include "src/util/GameContext.h"

namespace game {

ConfigGame& ConfigGame::Get() { return Context().Part<ConfigGame>(); }

const std::vector<SettingField<ConfigGame>>& ConfigGame::Fields() {
#define FC_FIELD(type, name, start, key) {#name, key, &ConfigGame::name},
  static const std::vector<SettingField<ConfigGame>> fields = {FC_CONFIG_GAME_FIELDS(FC_FIELD)};
#undef FC_FIELD
  return fields;
}

}  // namespace game
