/*
 * Holds RGBA8 images in memory, decodes them from files and finds them by name. FindTexture asks
 * Resources first, then the disk, and adds what it loads to Resources so that the next lookup ends
 * there. Pixels can be released while the size stays, so the accessors treat an empty buffer as a
 * valid state. Writes through SetPixel or mutablePixels raise the version, which tells a holder of
 * an earlier copy that it is stale.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace fc {

namespace {
// Ids start at 1 and are not handed out again when a texture dies, unlike its address. The atomic
// counter lets textures be made on several threads.
uint64_t NextId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

// Rounds to the nearest byte instead of truncating: 0.5 gives 127.5, hence 128.
uint8_t ToByte(float c) { return static_cast<uint8_t>(std::lround(Clamp01(c) * 255.f)); }

// Both sides must be at least 1 and `pixels` must hold width × height × 4 bytes.
std::vector<uint8_t> HalveRgba(const uint8_t* pixels, int width, int height, int* newWidth,
                               int* newHeight) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  *newWidth = w;
  *newHeight = h;
  // The two source texels around a destination texel centre along one side, and the weight of
  // the second.
  struct Taps {
    int a, b;
    float t;
  };
  // Maps a destination centre back to source texels. From 4 to 2, i = 0 gives s = 0.5: texels 0
  // and 1, equally weighted. From 5 to 2 it gives 0.75: texel 1 weighs three quarters. The clamp
  // to from - 1 lets a side of 1 read its only texel twice.
  auto taps = [](int i, int from, int to) {
    float s = std::max(0.f, (float(i) + 0.5f) * float(from) / float(to) - 0.5f);
    int lo = int(s);
    return Taps{std::min(lo, from - 1), std::min(lo + 1, from - 1), s - float(lo)};
  };
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    const Taps ty = taps(y, height, h);
    const uint8_t* row0 = pixels + size_t(ty.a) * size_t(width) * 4;
    const uint8_t* row1 = pixels + size_t(ty.b) * size_t(width) * 4;
    for (int x = 0; x < w; ++x) {
      const Taps tx = taps(x, width, w);
      uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
      for (size_t c = 0; c < 4; ++c) {
        float p00 = row0[size_t(tx.a) * 4 + c], p10 = row0[size_t(tx.b) * 4 + c];
        float p01 = row1[size_t(tx.a) * 4 + c], p11 = row1[size_t(tx.b) * 4 + c];
        float top = p00 + (p10 - p00) * tx.t, bottom = p01 + (p11 - p01) * tx.t;
        // Adding a half before the cast rounds to nearest; 255.5 still truncates to 255.
        o[c] = static_cast<uint8_t>(top + (bottom - top) * ty.t + 0.5f);
      }
    }
  }
  return out;
}

Texture::Texture() : pixels_(4, 0), id_(NextId()) {}

Texture::Texture(int width, int height, Vec4 fill)
    : width_(std::max(1, width)), height_(std::max(1, height)), id_(NextId()) {
  pixels_.resize(size_t(width_) * size_t(height_) * 4);
  uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + long(i));
}

std::vector<uint8_t>& Texture::mutablePixels() {
  if (pixels_.empty()) pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
  // The version rises before the caller writes. Whoever keeps the reference and writes later has
  // to call MarkChanged again.
  MarkChanged();
  return pixels_;
}

// Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
void Texture::ReleasePixels() { std::vector<uint8_t>().swap(pixels_); }

Vec4 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return Vec4(0.f);
  const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

void Texture::SetPixel(int x, int y, Vec4 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (pixels_.empty()) mutablePixels();
  uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  MarkChanged();
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string* error) {
  // stb takes the length as an int, so larger sizes are turned away before the cast.
  if (!data || size == 0 || size > size_t(INT32_MAX)) {
    if (error) *error = "no image data";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, so the result is w × h × 4 bytes even for a
  // grey image.
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!px) {
    if (error)
      *error =
          std::string("not an image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?");
    return nullptr;
  }
  auto tex = std::make_shared<Texture>(w, h);
  std::copy(px, px + size_t(w) * size_t(h) * 4, tex->pixels_.begin());
  stbi_image_free(px);
  return tex;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  // Stream buffer iterators copy raw bytes without skipping whitespace. An empty file ends as "no
  // image data" in Decode.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  auto tex = Decode(bytes.data(), bytes.size(), error);
  if (tex) tex->name = std::filesystem::path(path).stem().string();
  return tex;
}

void RegisterTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  if (name.empty() || !texture) {
    Log::Error("RegisterTexture: a texture needs a name and pixels");
    return;
  }
  // A name the texture already has is kept, so it can differ from the key it is registered under.
  if (texture->name.empty()) texture->name = name;
  Resources::Add<Texture>(name, std::move(texture));
}

std::shared_ptr<Texture> FindTexture(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto t = Resources::Load<Texture>(name)) return t;
  // A name is a path under the assets folder, never outside it.
  namespace fs = std::filesystem;
  fs::path rel(name);
  // Compares whole path parts, so "a..b" is allowed while "a/../b" is refused.
  bool escapes = rel.is_absolute();
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  static std::mutex mutex;
  // Serves both as the log filter and as the list of names that failed.
  static std::set<std::string> reported;
  auto reportOnce = [&](const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(name).second) Log::Warning(text);
  };
  {
    // A name already looked for and missing is not searched on disk again every frame; a
    // texture registered later is still found above.
    std::lock_guard<std::mutex> lock(mutex);
    // The lock must end with this block: reportOnce takes the same mutex, which is not recursive.
    if (reported.count(name)) return nullptr;
  }
  if (escapes) {
    reportOnce("Texture: refusing a name outside the assets folder: " + name);
    return nullptr;
  }
  // "ui/hero" is tried as it stands, then as "ui/hero.png". A file that exists but does not decode
  // ends the search.
  for (const char* ext : {"", ".png"}) {
    fs::path p = fs::path(Resources::Root()) / (name + ext);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    std::string why;
    auto tex = Texture::LoadFile(p.string(), &why);
    if (!tex) {
      reportOnce("Texture: " + name + ": " + why);
      return nullptr;
    }
    // LoadFile named it by the stem, "hero"; the full name makes it match its key.
    tex->name = name;
    Resources::Add<Texture>(name, tex);
    return tex;
  }
  reportOnce("Texture: no texture named " + name);
  return nullptr;
}

}  // namespace fc
