// RGBA8 images the renderer draws: made in code or decoded from PNG/JPEG bytes, and found by
// name through Resources (generated ones registered under their name, files under the assets).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace fc {

class Texture {
 public:
  enum class Filter { Linear, Nearest };

  Texture();
  // A w × h image filled with one colour (components 0..1); sizes below 1 become 1.
  Texture(int width, int height, Vec4 fill = Vec4(0.f));

  std::string name;
  Filter filter = Filter::Linear;
  bool repeat = false;  // wrap texture coordinates instead of clamping them
  bool mipmaps = true;
  // For sliced interface images: the unstretched edges in pixels (left, bottom, right, top).
  Vec4 border{0.f};
  // False for a picture nothing reads back once it is drawn: the renderer frees the pixels
  // after its upload, so the image is held once (by the driver) instead of twice.
  bool keepPixels = true;
  // Makes the picture again (a generated one): how a renderer that did not have it when its
  // pixels were released (another window, a new context) still gets them.
  std::function<std::shared_ptr<Texture>()> remake;

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top of the image down, 4 bytes a pixel.
  // Empty once released.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // A released image comes back transparent black, to be drawn anew.
  std::vector<uint8_t>& mutablePixels();

  // Frees the pixels, keeping the size: reads then give transparent black, and a renderer that
  // has not uploaded the image yet has nothing to upload.
  void ReleasePixels();
  bool pixelsReleased() const { return pixels_.empty(); }

  // (0, 0) is the top-left pixel. Out-of-range reads give transparent black; writes are ignored.
  // A write to a released image brings it back first (see mutablePixels).
  Vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Vec4 color);

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // Decodes PNG, JPEG, BMP, TGA … bytes; null with the reason when they are not an image.
  static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size,
                                         std::string* error = nullptr);
  static std::shared_ptr<Texture> LoadFile(const std::string& path, std::string* error = nullptr);

 private:
  int width_ = 1;
  int height_ = 1;
  std::vector<uint8_t> pixels_;
  uint64_t id_;
  uint64_t version_ = 1;
};

// Registers a generated texture under `name` (replacing one of that name).
void RegisterTexture(const std::string& name, std::shared_ptr<Texture> texture);
// The texture of that name: a registered one, else a file under the assets folder ("<name>",
// "<name>.png"). Null for an empty name, a path leaving the assets folder or a missing file.
std::shared_ptr<Texture> FindTexture(const std::string& name);

uint8_t ToByte(float component);

// The next smaller level of an RGBA8 image (rows in either order): each side halved, rounded
// down, at least 1; each texel the linear filter's value at its centre, as a driver's filtered
// blit makes it (the mean of 2 × 2 texels where a side halves exactly). `*newWidth` and
// `*newHeight` receive the size.
std::vector<uint8_t> HalveRgba(const uint8_t* pixels, int width, int height, int* newWidth,
                               int* newHeight);

}  // namespace fc
