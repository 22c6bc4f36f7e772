/*
 * Expands the progress member list into ToJson and FromJson.
 */
#include "src/player/SaveGameData.h"

namespace game {

GAME_RECORD_JSON(SaveGameData, GAME_SAVE_GAME_DATA_MEMBERS)

}  // namespace game
