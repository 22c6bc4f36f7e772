// `fusecraft promo-media --out DIR`: draws the still images of the sample promotion set (the
// files assets/services/crosspromo/media/*.png are made by it) into DIR.
#include <cstdio>
#include <filesystem>

#include "app/App.h"
#include "engine/render/Screenshot.h"
#include "src/art/textures/PromoArt.h"

namespace fc::app {

int RunPromoMedia(const std::string& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(out, ec);
  if (!fs::is_directory(out, ec)) {
    std::fprintf(stderr, "fusecraft promo-media: cannot make the folder %s\n", out.c_str());
    return 2;
  }
  for (const std::string& name : game::art::PromoImageNames()) {
    auto texture = game::art::PromoImage(name);
    Image8 image{texture->width(), texture->height(), texture->pixels()};
    const std::string path = (fs::path(out) / name).string();
    std::string why;
    if (!WritePng(path, image, &why)) {
      std::fprintf(stderr, "fusecraft promo-media: %s: %s\n", path.c_str(), why.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace fc::app
