// The still images of the sample promotion set `fusecraft serve` ships: the app icons of the
// publisher's other (made-up) games, drawn here so they can be made again at any time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace game::art {

inline constexpr int kPromoImageSize = 256;

// The file names of the images, in the order PromoImage draws them.
std::vector<std::string> PromoImageNames();
// The image of that file name ("skyhop.png", "pebblefarm.png"), or null for another name.
std::shared_ptr<fc::Texture> PromoImage(const std::string& fileName);

}  // namespace game::art
