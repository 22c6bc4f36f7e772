// Portraits for cards and popups: the unit's own model rendered in software (MeshRaster) in a
// three-quarter view, outlined, over a soft gradient in its tier's colour. No render-to-texture
// is needed, so avatars exist headless too.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "src/player/Race.h"

namespace game::art {

std::shared_ptr<fc::Texture> MakeUnitAvatar(Race race, int level);
// The locked look of the same avatar: the figure's dark silhouette on a grey card.
std::shared_ptr<fc::Texture> MakeLockedUnitAvatar(Race race, int level);
// Null for a boss without a model.
std::shared_ptr<fc::Texture> MakeBossAvatar(const std::string& bossName);

}  // namespace game::art
