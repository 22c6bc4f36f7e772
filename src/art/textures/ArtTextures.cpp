/*
 * Draws the game's pictures on demand from their resource names. MakeArtTexture picks a painter
 * from the name and returns null for one it does not know; EnsureArtTextures installs it as the
 * factory for fc::Resources, and PrepareArtTextures then asks for the listed names ahead of time.
 * ArtTextureNames and the branches of MakeArtTexture share no table, so a new kind of picture has
 * to be added to both.
 */
#include "src/art/textures/ArtTextures.h"

#include <array>
#include <charconv>

#include "engine/core/Resources.h"
#include "src/art/models/Tiers.h"
#include "src/art/models/UnitModels.h"
#include "src/art/textures/Avatars.h"
#include "src/art/textures/HandIcon.h"
#include "src/art/textures/MapTextures.h"
#include "src/combat/BossManager.h"

namespace game::art {

namespace {

// Used for the list of names; MakeArtTexture asks ThemeOfMap instead, so a map added here must be
// known there too.
constexpr std::array<const char*, 3> kMaps = {"Meadow", "Desert", "Snowfield"};

// "<prefix><number>" with a level in range: the level; else -1.
int LevelAfter(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return -1;
  int level = -1;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  auto [end, ec] = std::from_chars(first, last, level);
  // The whole rest of the name must be the number: after the prefix, "3" gives 3, but "3x" stops
  // early and gives -1, as does a number too big for an int.
  if (ec != std::errc() || end != last || level < 0 || level >= kUnitLevels) return -1;
  return level;
}

}  // namespace

std::string MapTexturePath(const std::string& map, const std::string& what) {
  return "Maps/" + map + "/" + what;
}

std::string LockedAvatar(const std::string& avatar) {
  const std::string prefix = "Avatars/";
  // A name already locked starts with neither prefix, so passing it through again changes nothing.
  if (LevelAfter(avatar, "Avatars/Melee_") < 0 && LevelAfter(avatar, "Avatars/Ranger_") < 0)
    return avatar;
  return prefix + "Locked/" + avatar.substr(prefix.size());
}

std::shared_ptr<fc::Texture> MakeArtTexture(const std::string& name) {
  std::shared_ptr<fc::Texture> tex;
  if (name == kTeamRingTexture) {
    tex = MakeTeamRingTexture();
  } else if (name == kGemIcon) {
    tex = MakeGemIcon();
  } else if (name == kCoinIcon) {
    tex = MakeCoinIcon();
  } else if (name == kHandIcon || name == kHandDownIcon) {
    tex = MakeHandIcon(name == kHandDownIcon);
  } else if (name == kDefaultFrameIdle || name == kDefaultFrameSelected) {
    tex = MakeCellFrame(MapTheme::Meadow, name == kDefaultFrameSelected);
  } else if (name.rfind("Maps/", 0) == 0) {
    // In "Maps/Desert/icon" the second slash is at 11, so the map is the 6 characters from 5,
    // "Desert", and the rest is "icon".
    size_t slash = name.find('/', 5);
    if (slash == std::string::npos) return nullptr;
    MapTheme theme;
    if (!ThemeOfMap(name.substr(5, slash - 5), &theme)) return nullptr;
    const std::string what = name.substr(slash + 1);
    if (what == "icon")
      tex = MakeMapIcon(theme);
    else if (what == "frame_idle")
      tex = MakeCellFrame(theme, false);
    else if (what == "frame_selected")
      tex = MakeCellFrame(theme, true);
    else if (what == "ground")
      tex = MakeGroundTexture(theme);
    else
      return nullptr;
  } else if (name.rfind("Avatars/Boss/", 0) == 0) {
    // Null for a boss without a model; the setup below is then skipped and the caller gets null.
    tex = MakeBossAvatar(name.substr(13));
  } else if (int locked = LevelAfter(name, "Avatars/Locked/Melee_"); locked >= 0) {
    tex = MakeLockedUnitAvatar(Race::Melee, locked);
  } else if (int lockedR = LevelAfter(name, "Avatars/Locked/Ranger_"); lockedR >= 0) {
    tex = MakeLockedUnitAvatar(Race::Ranger, lockedR);
  } else if (int level = LevelAfter(name, "Avatars/Melee_"); level >= 0) {
    tex = MakeUnitAvatar(Race::Melee, level);
  } else if (int levelR = LevelAfter(name, "Avatars/Ranger_"); levelR >= 0) {
    tex = MakeUnitAvatar(Race::Ranger, levelR);
  }
  if (tex) {
    // Replaces the painter's own name, such as "Avatar_Melee_3", with the resource name.
    tex->name = name;
    // Drawn only: once the renderer has it, the pixels need not be held here as well.
    tex->keepPixels = false;
    // Without kept pixels the picture has to be drawn again when it is needed. The name is
    // captured by copy because the texture outlives this call.
    tex->remake = [name] { return MakeArtTexture(name); };
  }
  return tex;
}

std::vector<std::string> ArtTextureNames() {
  std::vector<std::string> names{kGemIcon,      kCoinIcon,         kHandIcon,
                                 kHandDownIcon, kDefaultFrameIdle, kDefaultFrameSelected};
  for (const char* map : kMaps)
    for (const char* what : {"icon", "frame_idle", "frame_selected", "ground"})
      names.push_back(MapTexturePath(map, what));
  for (int level = 0; level < kUnitLevels; ++level) {
    names.push_back("Avatars/Melee_" + std::to_string(level));
    names.push_back("Avatars/Ranger_" + std::to_string(level));
    names.push_back(LockedAvatar("Avatars/Melee_" + std::to_string(level)));
    names.push_back(LockedAvatar("Avatars/Ranger_" + std::to_string(level)));
  }
  for (const char* boss : BossManager::kBossNames)
    names.push_back(std::string("Avatars/Boss/") + boss);
  return names;
}

void EnsureArtTextures() {
  // Textures nobody registered are looked for here before the assets folder; a name this
  // library does not draw falls through to the files.
  fc::Resources::SetFactory<fc::Texture>(
      [](const std::string& name) { return MakeArtTexture(name); });
}

int PrepareArtTextures() {
  // The factory has to be in place before the lookups, or these names would not reach
  // MakeArtTexture.
  EnsureArtTextures();
  int made = 0;
  for (const std::string& name : ArtTextureNames()) made += fc::FindTexture(name) != nullptr;
  return made;
}

}  // namespace game::art
