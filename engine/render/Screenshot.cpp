/*
 * Turns RGBA8 pixels into PNG bytes or a PNG file. WritePng gets its bytes from EncodePng, which
 * has stb hand its output to Append; both check the image with Consistent first. FlipRows stands
 * apart: neither writer calls it, so bottom-up rows have to be flipped beforehand.
 */
#include "engine/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fc {

void FlipRows(std::vector<uint8_t>& pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  size_t stride = size_t(width) * 4;
  // A buffer too short for the stated size is left untouched, as swapping would run past its end.
  if (pixels.size() < stride * size_t(height)) return;
  // The middle row of an odd height stays put: 5 rows swap 0 with 4 and 1 with 3.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + long(stride * size_t(top)),
                     pixels.begin() + long(stride * size_t(top + 1)),
                     pixels.begin() + long(stride * size_t(bottom)));
}

namespace {
bool Consistent(const Image8& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() == size_t(image.width) * size_t(image.height) * 4;
}

// stb may deliver the PNG in several pieces, so each is added at the end.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> EncodePng(const Image8& image) {
  std::vector<uint8_t> out;
  if (!Consistent(image)) return out;
  // The last argument is the row stride in bytes; rows are packed without padding.
  if (!stbi_write_png_to_func(Append, &out, image.width, image.height, 4, image.pixels.data(),
                              image.width * 4))
    out.clear();
  return out;
}

bool WritePng(const std::string& path, const Image8& image, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!Consistent(image)) return fail("no picture to write");
  std::vector<uint8_t> png = EncodePng(image);
  if (png.empty()) return fail("PNG encoding failed");
  // Written beside the target and renamed over it, so a reader never sees half a file.
  std::string tmp = path + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return fail("cannot write " + path + ": " + std::strerror(errno));
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing flushes buffered bytes and can fail itself, so it runs even after a short write and
  // counts towards success.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return fail("cannot write " + path + ": " + std::strerror(errno));
  }
  return true;
}

}  // namespace fc
