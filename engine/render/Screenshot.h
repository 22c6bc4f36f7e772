// Pictures read back from the screen to PNG files: GL hands rows bottom-up, files want them
// top-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/IRenderer.h"

namespace fc {

// Reverses the order of `height` rows of `width` RGBA8 pixels in place.
void FlipRows(std::vector<uint8_t>& pixels, int width, int height);
// False with the reason for an empty or inconsistent image or a file that cannot be written.
bool WritePng(const std::string& path, const Image8& image, std::string* error);
// PNG bytes of the image (empty on failure).
std::vector<uint8_t> EncodePng(const Image8& image);

}  // namespace fc
