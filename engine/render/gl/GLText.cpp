/*
 * Turns lines of UTF-8 text into cached white textures and answers layout questions from the same
 * fonts. Init has to succeed first: until then Line gives null and Measure zero. Line looks a
 * string up by text, size, weight and outline; on a miss it takes the font from Font and uploads
 * what Rasterize draws. Measure keeps widths at one reference size instead. EndFrame advances the
 * frame count that Line stamps on its entries and drops stale ones, so a TextLine pointer must not
 * be kept past it.
 */
#include "engine/render/gl/GLText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/GLResources.h"

namespace fc::gl {

namespace {
constexpr int kReferencePx = 64;
constexpr int kMaxPx = 512;
// Counted in EndFrame calls and checked on every 60th: a line last used at frame 10 survives the
// sweep at 180 (170 frames old) and goes at 240.
constexpr int64_t kKeepFrames = 180;

const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                                 "/usr/share/fonts/dejavu/"};

std::string FindFont(const char* file) {
  for (const char* dir : kFontDirs) {
    std::string p = std::string(dir) + file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

// The separator keeps text and size apart: without it "hp1" at 20 and "hp" at 120 would both begin
// "hp120".
std::string Key(const std::string& text, int px, bool bold, int outline) {
  std::string k = text;
  k += '\x1f';
  k += std::to_string(px);
  k += bold ? 'b' : 'r';
  k += std::to_string(outline);
  return k;
}

// White text as RGBA rows, top down.
GLuint Rasterize(TTF_Font* font, const std::string& text, int* w, int* h) {
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
  if (!s) return 0;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return 0;
  std::vector<uint8_t> px(size_t(rgba->w) * size_t(rgba->h) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // A surface row may be padded to `pitch` bytes, so the rows are copied one by one into a
    // tightly packed buffer.
    const uint8_t* row =
        static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
    std::copy(row, row + size_t(rgba->w) * 4, px.begin() + long(size_t(y) * size_t(rgba->w) * 4));
  }
  SDL_UnlockSurface(rgba);
  *w = rgba->w;
  *h = rgba->h;
  SDL_FreeSurface(rgba);
  return UploadRgba(px.data(), *w, *h, true, false, false);
}
}  // namespace

TextRasterizer::~TextRasterizer() {
  if (Loaded())
    for (auto& [k, e] : lines_) {
      if (e.line.fill) DeleteTextures(1, &e.line.fill);
      if (e.line.outline) DeleteTextures(1, &e.line.outline);
    }
  // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

bool TextRasterizer::Init(std::string* error) {
  if (TTF_Init() != 0) {
    if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  ttfStarted_ = true;
  regularPath_ = FindFont("DejaVuSans.ttf");
  boldPath_ = FindFont("DejaVuSans-Bold.ttf");
  if (regularPath_.empty()) {
    if (error) *error = "font DejaVuSans.ttf not found (package fonts-dejavu-core)";
    return false;
  }
  if (boldPath_.empty()) boldPath_ = regularPath_;
  regular_ = Font(kReferencePx, false, 0);
  bold_ = Font(kReferencePx, true, 0);
  if (!regular_ || !bold_) {
    if (error) *error = std::string("cannot open the font: ") + TTF_GetError();
    // ready() looks at regular_ alone, so a bold font that fails to open has to clear it too. The
    // font itself stays owned by fonts_.
    regular_ = nullptr;
    return false;
  }
  return true;
}

TTF_Font* TextRasterizer::Font(int px, bool bold, int outlinePx) {
  auto key = std::make_tuple(px, bold, outlinePx);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
  }
  // A failed open is stored as null too, so the same size is not tried again on each call.
  fonts_[key] = f;
  return f;
}

const TextLine* TextRasterizer::Line(const std::string& text, int px, bool bold, int outlinePx) {
  if (!ready() || text.empty()) return nullptr;
  px = std::clamp(px, 4, kMaxPx);
  outlinePx = std::clamp(outlinePx, 0, px / 2);
  std::string key = Key(text, px, bold, outlinePx);
  auto it = lines_.find(key);
  if (it != lines_.end()) {
    it->second.lastUsed = frame_;
    return it->second.line.fill ? &it->second.line : nullptr;
  }
  Entry e;
  e.lastUsed = frame_;
  if (TTF_Font* f = Font(px, bold, 0))
    e.line.fill = Rasterize(f, text, &e.line.width, &e.line.height);
  if (outlinePx > 0 && e.line.fill)
    if (TTF_Font* f = Font(px, bold, outlinePx)) {
      int w = 0, h = 0;
      e.line.outline = Rasterize(f, text, &w, &h);
      e.line.outlinePx = outlinePx;
    }
  // Stored even when rasterising failed, so a bad line is not retried every frame. Rehashing does
  // not move map elements, so the pointer survives later insertions.
  auto& stored = lines_[key] = e;
  return stored.line.fill ? &stored.line : nullptr;
}

float TextRasterizer::Measure(std::string_view text, float px, bool bold) {
  if (!ready() || text.empty()) return 0.f;
  // The size is left out of the key: a text 100 wide at the 64 px reference gives 50 at 32 px from
  // the same entry.
  std::string key(text);
  key += bold ? "\x1f"
                "b"
              : "\x1f"
                "r";
  auto it = widths_.find(key);
  float w;
  if (it != widths_.end()) {
    w = it->second;
  } else {
    int iw = 0, ih = 0;
    TTF_SizeUTF8(bold ? bold_ : regular_, std::string(text).c_str(), &iw, &ih);
    w = float(iw);
    if (widths_.size() > 8192) widths_.clear();
    widths_[key] = w;
  }
  return w * px / float(kReferencePx);
}

float TextRasterizer::LineHeight(float px, bool bold) {
  if (!ready()) return px;
  return float(TTF_FontLineSkip(bold ? bold_ : regular_)) * px / float(kReferencePx);
}

void TextRasterizer::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.line.fill) DeleteTextures(1, &it->second.line.fill);
      if (it->second.line.outline) DeleteTextures(1, &it->second.line.outline);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
  // Fonts at sizes nobody draws any more (a label that animated its size) are closed too; the
  // two reference fonts stay.
  if (fonts_.size() > 48) {
    // Textures already in lines_ do not need their font any more; Font opens a size again when
    // Line next misses.
    for (auto it = fonts_.begin(); it != fonts_.end();) {
      if (it->second != regular_ && it->second != bold_) {
        if (it->second) TTF_CloseFont(it->second);
        it = fonts_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace fc::gl
