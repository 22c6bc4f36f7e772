// Fixed constants of the game: canvas geometry, store keys of the player's records, the build's
// version and the number of unit levels per race.
#pragma once

#include <cstdint>

namespace game {

struct CONST {
  static constexpr int32_t CANVAS_WIDTH = 1080;
  static constexpr int32_t CANVAS_HEIGHT = 1920;
  // The logical screen size of this run (a part of the run's GameContext), fixed once the main
  // controller knows the device's screen.
  struct ScreenSize {
    int32_t SCREEN_WIDTH = 0;
    int32_t SCREEN_HEIGHT = 0;
  };
  static ScreenSize& Screen();
  static constexpr float CANVAS_SCALE = 0.01f;

  static constexpr const char* PLAYER_PREF_SAVE_GAME_DATA = "SaveGameData";
  static constexpr const char* PLAYER_PREF_SETTING_DATA = "SettingData";
  static constexpr const char* PLAYER_PREF_USER_DATA = "UserData";

  static constexpr const char* VERSION_NAME = "0.0";
  static constexpr int32_t VERSION_CODE = 1;

  // Unit levels are counted from 0 to MAX_UNIT_LEVEL - 1.
  static constexpr int32_t MAX_UNIT_LEVEL = 11;
};

}  // namespace game
