#include "engine/render/gl/GLWindow.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/gl/GLApi.h"

namespace fc {

namespace {
void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// Leak reports name the library each leak comes from, and the suppressions of the sanitizer run
// forgive the GL driver's by that name. The driver is unloaded when the window closes, before
// the leak check at exit, which would then report its leaks from an unknown module; so a
// sanitizer build keeps the loaded driver in memory to the end of the process.
void KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string::npos ||
            name.find("libgallium") != std::string::npos)
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &drivers);
  for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
}  // namespace

std::unique_ptr<GLWindow> GLWindow::Open(const WindowOptions& opt, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GLWindow> {
    if (error) *error = why;
    return nullptr;
  };
  // Mouse and touch stay apart: the input layer maps each itself, and synthetic copies of one
  // as the other would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Mesa's drivers can run the GL calls on a thread of their own: the game's thread then only
  // records them, and the driver's work (with a software rasteriser, most of a frame) moves off
  // it. The renderer keeps that queue flowing: its uploads go in small pieces and a frame
  // queries nothing back. Read when the driver starts (on the window's creation), and only
  // where the user has not chosen (mesa_glthread=false turns it off); other drivers ignore it.
  setenv("mesa_glthread", "true", 0);
  std::unique_ptr<GLWindow> w(new GLWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("SDL video: ") + SDL_GetError());
  w->ownsVideo_ = true;
  // When no real display answers, SDL falls back to drivers that draw nowhere; a game running
  // there would look hung. Those count only when asked for by name (SDL_VIDEODRIVER).
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if ((name == "offscreen" || name == "dummy") && !(wanted && name == wanted))
    return fail("no usable display (only SDL's \"" + name + "\" video driver started)");

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The scene is drawn off screen (with its own depth and multisampling) and copied in.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (opt.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= opt.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  int width = std::max(1, opt.width), height = std::max(1, opt.height);
  w->window_ = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
  if (!w->window_) return fail(std::string("SDL window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
  KeepGlDriverLoaded();
  std::string missing;
  if (!gl::Load(GetProc, &missing)) return fail("OpenGL entry points missing: " + missing);
  w->vsync_ = opt.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!opt.vsync) SDL_GL_SetSwapInterval(0);
  auto str = [](GLenum e) {
    const GLubyte* s = gl::GetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  w->description_ = str(GL_RENDERER) + ", OpenGL " + str(GL_VERSION);
  return w;
}

GLWindow::~GLWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLWindow::DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }

void GLWindow::WindowSize(int* w, int* h) const { SDL_GetWindowSize(window_, w, h); }

void GLWindow::Swap() { SDL_GL_SwapWindow(window_); }

int GLWindow::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

}  // namespace fc
