// An SDL window with an OpenGL 3.3 core context whose entry points are loaded: what the GL
// renderer draws into. Resizable; may be hidden (benchmarks draw without showing anything).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace fc {

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Fusecraft";
  bool hidden = false;
  bool resizable = true;
  bool vsync = true;
};

class GLWindow {
 public:
  // Null with the reason when SDL, the window or the context cannot be made.
  static std::unique_ptr<GLWindow> Open(const WindowOptions& options, std::string* error);
  ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // Pixels of the GL surface (differs from the window size on high-density screens).
  void DrawableSize(int* w, int* h) const;
  // The window size in SDL's window coordinates (what mouse events use).
  void WindowSize(int* w, int* h) const;
  void Swap();
  // Frames a second of the display the window is on (60 when unknown).
  int refreshRate() const;
  bool vsync() const { return vsync_; }
  const std::string& glDescription() const { return description_; }

 private:
  GLWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool ownsVideo_ = false;
  std::string description_;
};

}  // namespace fc
