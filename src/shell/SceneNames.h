// The names of the shell's scenes.
#pragma once

namespace game {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kGameScene = "Game";

}  // namespace game
