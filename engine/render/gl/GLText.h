// Text rasterised with SDL_ttf (DejaVu Sans, regular and bold) into GL textures, one per line
// and size, cached and evicted when unused. The fill and its outline are separate white
// textures, tinted when drawn, so colour and alpha changes cost nothing.
#pragma once

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/render/gl/GLApi.h"

typedef struct _TTF_Font TTF_Font;

namespace fc::gl {

struct TextLine {
  GLuint fill = 0;
  GLuint outline = 0;  // 0 without an outline
  int width = 0;       // of the fill, in pixels
  int height = 0;
  int outlinePx = 0;  // the outline texture is larger by this on every side
};

class TextRasterizer {
 public:
  ~TextRasterizer();
  // Opens the fonts; false with the reason (text is then not drawn).
  bool Init(std::string* error);
  bool ready() const { return regular_ != nullptr; }

  // The line rasterised at `px` pixels (null for empty text or a failure).
  const TextLine* Line(const std::string& text, int px, bool bold, int outlinePx);
  // Layout metrics at `px`, measured at one reference size and scaled (cheap, close enough to
  // break lines; drawing uses the real textures' sizes).
  float Measure(std::string_view text, float px, bool bold);
  float LineHeight(float px, bool bold);

  // Once a frame: forgets lines not used for a while.
  void EndFrame();
  size_t cachedLines() const { return lines_.size(); }

 private:
  TTF_Font* Font(int px, bool bold, int outlinePx);

  struct Entry {
    TextLine line;
    int64_t lastUsed = 0;
  };
  TTF_Font* regular_ = nullptr;  // reference size, for measuring
  TTF_Font* bold_ = nullptr;
  std::string regularPath_, boldPath_;
  std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> lines_;
  std::unordered_map<std::string, float> widths_;
  int64_t frame_ = 0;
  bool ttfStarted_ = false;
};

}  // namespace fc::gl
