/*
 * Expands the user record's list into ToJson and FromJson; reading bypasses the notifying setters.
 */
#include "src/player/UserData.h"

namespace game {

GAME_RECORD_JSON(UserData, GAME_USER_DATA_MEMBERS)

}  // namespace game
