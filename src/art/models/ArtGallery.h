// Sandbox scenes for looking at the art: every unit model side by side, the bosses, and each
// environment around a small board. Not part of the game's flow; registered only on request.
#pragma once

namespace fc {
class Scene;
class SceneManager;
}  // namespace fc

namespace game::art {

inline constexpr const char* kArtGalleryScene = "ArtGallery";               // units and bosses
inline constexpr const char* kArtGalleryUnitsScene = "ArtGalleryUnits";     // the 22 units
inline constexpr const char* kArtGalleryBossesScene = "ArtGalleryBosses";   // the 5 bosses
inline constexpr const char* kArtGalleryMeadowScene = "ArtGalleryMeadow";   // environments with
inline constexpr const char* kArtGalleryDesertScene = "ArtGalleryDesert";   // a board and two
inline constexpr const char* kArtGallerySnowScene = "ArtGallerySnowfield";  // small armies

// Registers the scenes above and makes the art's textures available by name.
void RegisterArtScenes(fc::SceneManager& scenes);

void BuildArtGallery(fc::Scene& scene);
void BuildArtGalleryUnits(fc::Scene& scene);
void BuildArtGalleryBosses(fc::Scene& scene);

}  // namespace game::art
