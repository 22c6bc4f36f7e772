/*
 * Expands the settings list into ToJson and FromJson, which assigns fields directly and notifies
 * nobody.
 */
#include "src/player/SettingData.h"

namespace game {

GAME_RECORD_JSON(SettingData, GAME_SETTING_DATA_MEMBERS)

}  // namespace game
