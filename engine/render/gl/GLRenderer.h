// The OpenGL 3.3 backend: draws the main camera's view of the loaded scenes (lit meshes,
// particles, trails, billboards, world text) and then every canvas' interface, into an
// off-screen multisampled picture of the game's portrait size, which it copies letterboxed into
// the window. The last picture can be read back for screenshots.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/render/Letterbox.h"

namespace fc {

class GLRenderer : public IRenderer {
 public:
  GLRenderer();
  ~GLRenderer() override;

  // Builds the programs and buffers in the current GL context; false with the reason.
  // `programCache`: a folder where linked programs are kept between runs (empty: none).
  bool Init(std::string* error, const std::string& programCache = {});
  // How many of the programs Init took from the program cache.
  int programsFromCache() const;

  const char* name() const override { return "gl"; }
  // The window's drawable size; the game picture is letterboxed into it (see viewport()).
  void SetDrawableSize(int width, int height);
  const Viewport& viewport() const;
  // Draws a frame and copies it into the window (the caller swaps buffers).
  void Render() override;
  // Copies the last picture into the window again, without drawing (a window waiting for
  // commands, or one just resized).
  void Present();
  int64_t framesRendered() const override;
  // The last picture, top row first, opaque.
  bool ReadPixels(Image8& out, std::string* error) override;
  // What the window's next buffer swap shows, letterbox bars included (read before the swap).
  bool ReadWindow(Image8& out, std::string* error);
  int msaaSamples() const;

  Vec4 barColor{0.05f, 0.06f, 0.09f, 1.f};

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fc
