// The game's generated pictures by resource name, made on first use through fc::Resources:
//   "Maps/<Map>/icon", "Maps/<Map>/frame_idle", "Maps/<Map>/frame_selected", "Maps/<Map>/ground"
//   "BattleFrameIdle", "BattleFrameSelected" (the board's frames when no map supplies any)
//   "UI/Gem", "UI/Coin", "UI/Hand", "UI/HandDown"
//   "Avatars/Melee_<level>", "Avatars/Ranger_<level>", "Avatars/Boss/<boss name>"
//   "Avatars/Locked/Melee_<level>", "Avatars/Locked/Ranger_<level>" (the dark silhouettes)
//   "Marks/TeamRings" (the rings under the units, both teams side by side)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace game::art {

inline constexpr const char* kGemIcon = "UI/Gem";
inline constexpr const char* kCoinIcon = "UI/Coin";
inline constexpr const char* kDefaultFrameIdle = "BattleFrameIdle";
inline constexpr const char* kDefaultFrameSelected = "BattleFrameSelected";

inline constexpr int kFrameSize = 256;
inline constexpr int kIconSize = 128;
inline constexpr int kAvatarSize = 256;
inline constexpr int kGroundSize = 512;

// "Maps/<map>/<what>".
std::string MapTexturePath(const std::string& map, const std::string& what);

// The locked look of a unit avatar: "Avatars/Melee_3" → "Avatars/Locked/Melee_3" (any other
// name is given back unchanged).
std::string LockedAvatar(const std::string& avatar);

// Makes the picture of that name, or null for a name this library does not draw.
std::shared_ptr<fc::Texture> MakeArtTexture(const std::string& name);
// Every name MakeArtTexture draws for the shipped maps, units and bosses.
std::vector<std::string> ArtTextureNames();

// Lets fc::Resources (and so FindTexture) make these pictures on first use. Safe to call again.
void EnsureArtTextures();
// Makes every listed picture now (about a second in all, most of it the avatars), so a loading
// step can pay for them instead of the first popup that shows many avatars. Returns how many
// were made.
int PrepareArtTextures();

}  // namespace game::art
