// The pictures of the short looping clips that promote the publisher's other apps in the sample
// promotion set: each style is a little animated scene whose every motion repeats exactly once
// per loop, so the last picture runs smoothly into the first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace game::art {

// The styles by name, in style order ("tidewatch", "orbitchef").
const std::vector<std::string>& PromoClipStyles();
// Picture `frame` of `frames` of a style, width × height opaque pixels; null for a style out of
// range.
std::shared_ptr<fc::Texture> DrawPromoClipFrame(int style, int frame, int frames, int width,
                                                int height);

}  // namespace game::art
