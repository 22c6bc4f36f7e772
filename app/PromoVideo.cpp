// `fusecraft promo-video`: draws one of the sample promotion clips with the art code and encodes
// it, a loop of whole frames whose last runs smoothly into the first.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/App.h"
#include "engine/video/VideoEncoder.h"
#include "src/art/textures/PromoClips.h"

namespace fc::app {

int RunPromoVideo(const PromoVideoOptions& options) {
  const auto& styles = game::art::PromoClipStyles();
  int style = -1;
  for (size_t i = 0; i < styles.size(); ++i)
    if (options.style == styles[i] || options.style == std::to_string(i)) style = int(i);
  if (style < 0) {
    std::fprintf(stderr, "fusecraft promo-video: --style %s: expected one of",
                 options.style.c_str());
    for (size_t i = 0; i < styles.size(); ++i)
      std::fprintf(stderr, " %s (%zu)", styles[i].c_str(), i);
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (options.size % 2) {
    std::fprintf(stderr, "fusecraft promo-video: --size %d: expected an even size\n", options.size);
    return 2;
  }
  const int frames = std::max(1, int(std::lround(options.seconds * options.fps)));
  // Written beside the target and renamed over it once complete: a failed run leaves the old
  // clip, never half of a new one.
  const std::string partial = options.out + ".part.mp4";
  VideoEncoderOptions o;
  o.width = o.height = options.size;
  o.fps = options.fps;
  o.crf = options.crf;
  VideoEncoder encoder;
  std::string error;
  bool ok = encoder.Open(partial, o, &error);
  for (int f = 0; ok && f < frames; ++f) {
    auto picture = game::art::DrawPromoClipFrame(style, f, frames, o.width, o.height);
    ok = encoder.Write(picture->pixels().data(), &error);
  }
  if (ok) ok = encoder.Finish(&error);
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(partial, options.out, ec);
    if (ec) {
      ok = false;
      error = ec.message();
    }
  }
  if (!ok) {
    std::filesystem::remove(partial, ec);
    std::fprintf(stderr, "fusecraft promo-video: %s: %s\n", options.out.c_str(), error.c_str());
    return 1;
  }
  std::printf("%s: %s, %d frames of %dx%d at %d fps, %ju bytes\n", options.out.c_str(),
              encoder.codecName().c_str(), frames, o.width, o.height, o.fps,
              uintmax_t(std::filesystem::file_size(options.out, ec)));
  return 0;
}

}  // namespace fc::app
