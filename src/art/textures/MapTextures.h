// The pictures of an environment: its board-cell frames (idle and highlighted), its
// progress-strip icon and the texture of its battlefield ground; and the gem and coin icons.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace game::art {

enum class MapTheme { Meadow, Desert, Snowfield };

// The theme of a shipped map by its name ("Meadow", "Desert", "Snowfield"); false for another.
bool ThemeOfMap(const std::string& map, MapTheme* theme);

// A rounded frame with a soft inner tint, kFrameSize square; the highlighted one glows.
std::shared_ptr<fc::Texture> MakeCellFrame(MapTheme theme, bool highlighted);
// A round badge with a little picture of the place, kIconSize square.
std::shared_ptr<fc::Texture> MakeMapIcon(MapTheme theme);
// The field's ground: the theme's colour in soft patches with its small marks, kGroundSize
// square.
std::shared_ptr<fc::Texture> MakeGroundTexture(MapTheme theme);

std::shared_ptr<fc::Texture> MakeGemIcon();
std::shared_ptr<fc::Texture> MakeCoinIcon();

}  // namespace game::art
