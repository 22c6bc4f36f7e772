#include "app/Window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "engine/automation/Driver.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStep.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/render/IRenderer.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"

namespace fc::app {

bool ParseWindowSize(const std::string& text, int* w, int* h) {
  int a = 0, b = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

bool ParseSafeArea(const std::string& text, float* top, float* bottom) {
  float a = 0, b = 0;
  char comma = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%f%c%f%c", &a, &comma, &b, &extra) != 3 || comma != ',')
    return false;
  if (!(a >= 0.f && a <= 2000.f && b >= 0.f && b <= 2000.f)) return false;
  *top = a;
  *bottom = b;
  return true;
}

struct GameWindow::State {
  std::unique_ptr<GLWindow> window;
  std::unique_ptr<GLRenderer> owned;  // until the engine takes it
  GLRenderer* renderer = nullptr;
  SdlInput input;
  FixedStep clock;
  // The window's picture was lost or changed size (shown, uncovered, resized) since it was last
  // presented: a window waiting for commands shows its last picture again.
  bool presentWanted = true;
};

GameWindow::GameWindow() : s_(std::make_unique<State>()) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::Open(int width, int height, std::string* error,
                                             const std::string& programCache) {
  std::unique_ptr<GameWindow> gw(new GameWindow());
  WindowOptions o;
  o.width = width;
  o.height = height;
  gw->s_->window = GLWindow::Open(o, error);
  if (!gw->s_->window) return nullptr;
  gw->s_->owned = std::make_unique<GLRenderer>();
  if (!gw->s_->owned->Init(error, programCache)) return nullptr;
  gw->s_->renderer = gw->s_->owned.get();
  gw->ApplyLayout();
  Log::Info("fusecraft: window " + std::to_string(width) + "x" + std::to_string(height) + " (" +
            gw->s_->window->glDescription() + ", " +
            std::to_string(gw->s_->owned->programsFromCache()) + " programs from the cache)");
  return gw;
}

void GameWindow::Attach(Engine& engine) {
  if (s_->owned) engine.Get<RenderSystem>().SetRenderer(std::move(s_->owned));
}

void GameWindow::ApplyLayout() {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  s_->window->WindowSize(&ww, &wh);
  s_->window->DrawableSize(&dw, &dh);
  s_->renderer->SetDrawableSize(dw, dh);
  const Viewport& vp = s_->renderer->viewport();
  // The game sees the letterboxed picture as its screen: canvases and cameras fit it exactly.
  Screen::SetSize(vp.width, vp.height);
  s_->input.SetLayout(ww, wh, dw, dh, vp);
}

namespace {
// A phone app going to the background, or a desktop window minimised, pauses the application
// (silent, records saved); coming back resumes it. Anything else: nullopt.
std::optional<bool> BackgroundChange(const SDL_Event& e) {
  if (e.type == SDL_APP_WILLENTERBACKGROUND) return true;
  if (e.type == SDL_APP_DIDENTERFOREGROUND) return false;
  if (e.type != SDL_WINDOWEVENT) return std::nullopt;
  if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) return true;
  if (e.window.event == SDL_WINDOWEVENT_RESTORED) return false;
  return std::nullopt;
}
}  // namespace

bool GameWindow::PumpEvents(Engine& engine) {
  SDL_Event e;
  bool open = true;
  s_->input.FollowTextInput(engine.Get<InputSystem>().textInputWanted);
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
         e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e.window.event == SDL_WINDOWEVENT_RESTORED))
      s_->presentWanted = true;
    if (std::optional<bool> background = BackgroundChange(e);
        background && *background != engine.paused())
      engine.SetPaused(*background);
    switch (s_->input.Handle(e)) {
      case SdlInput::Result::Quit:
        // The close button runs the game's quit sequence (records are saved), then the loop ends.
        if (!engine.quitRequested()) engine.Quit();
        open = false;
        break;
      case SdlInput::Result::Resized: ApplyLayout(); break;
      case SdlInput::Result::None: break;
    }
  }
  return open;
}

void GameWindow::Draw(Engine& engine) {
  engine.Get<RenderSystem>().Draw();
  // The picture is read before the swap, from the buffer the swap shows, and reported after it.
  bool first = reportFirstPicture != FirstPicture::Off && IsFirstPicture(engine);
  s_->window->Swap();
  FirstFrameShown();
  if (!first) return;
  reportFirstPicture = FirstPicture::Off;
  std::cout
      << AutomationDriver::Json{{"firstPicture", {{"frame", engine.time().frameCount}}}}.dump()
      << "\n"
      << std::flush;
  if (!engine.quitRequested()) engine.Quit();
}

void GameWindow::FirstFrameShown() {
  if (!afterFirstFrame) return;
  auto run = std::move(afterFirstFrame);
  afterFirstFrame = nullptr;
  run();
}

bool GameWindow::IsFirstPicture(Engine& engine) {
  if (!firstPictureScene.empty()) {
    Scene* scene = engine.scenes().GetSceneByName(firstPictureScene);
    if (!scene || !scene->isLoaded()) return false;
  }
  Image8 picture;
  if (!s_->renderer->ReadWindow(picture, nullptr)) return false;
  // On a sparse grid of pixels: drawn once they are not all one colour, bright once a fifth of
  // them is also brighter than a dark screen.
  size_t bright = 0, samples = 0;
  bool varied = false;
  const uint8_t* first = picture.pixels.data();
  for (int y = 0; y < picture.height; y += 16)
    for (int x = 0; x < picture.width; x += 16, ++samples) {
      const uint8_t* p = picture.pixels.data() + (size_t(y) * picture.width + x) * 4;
      if (int(p[0]) * 3 + int(p[1]) * 6 + int(p[2]) > 64 * 10) ++bright;
      if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2]) varied = true;
    }
  return varied && (reportFirstPicture != FirstPicture::Bright || bright * 5 >= samples);
}

int GameWindow::Frame(Engine& engine, double seconds) {
  // The steps draw nothing; the picture of the frame is drawn once, after the last of them.
  engine.Get<RenderSystem>().SetDeferred(true);
  const int steps = s_->clock.Advance(engine, seconds);
  if (!engine.quitRequested()) Draw(engine);
  return steps;
}

int GameWindow::Play(Engine& engine, const std::atomic<bool>& stop) {
  const double freq = double(SDL_GetPerformanceFrequency());
  const double period = 1.0 / double(std::max(30, s_->window->refreshRate()));
  Uint64 last = SDL_GetPerformanceCounter();
  while (!stop && !engine.quitRequested()) {
    if (!PumpEvents(engine)) break;
    Uint64 now = SDL_GetPerformanceCounter();
    const double dt = double(now - last) / freq;
    last = now;
    Frame(engine, dt);
    // Where swapping does not wait for the display (no vsync, a virtual screen), wait here so
    // the game runs at the display's rate instead of spinning.
    double spent = double(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < period) SDL_Delay(Uint32((period - spent) * 1000.0));
  }
  if (!engine.quitRequested()) engine.Quit();
  Log::Info("fusecraft: quit after " + std::to_string(engine.time().frameCount) + " frames");
  return 0;
}

int GameWindow::Screenshot(Engine& engine, int frames, const std::string& path,
                           const std::atomic<bool>& stop) {
  // Fixed steps, so the same seed and frame count give the same picture.
  for (int i = 0; i < std::max(1, frames) && !stop && !engine.quitRequested(); ++i) {
    if (!PumpEvents(engine)) break;
    Frame(engine, FixedStep::kStep);
  }
  std::string error;
  int status = 0;
  if (s_->renderer->framesRendered() == 0) {
    error = "the window closed before a frame was drawn";
    status = 1;
  } else if (!SaveScreenshot(*s_->renderer, path, &error)) {
    status = 1;
  }
  if (status) {
    std::fprintf(stderr, "fusecraft: screenshot %s: %s\n", path.c_str(), error.c_str());
  } else {
    Log::Info("fusecraft: wrote " + path + " after " + std::to_string(engine.time().frameCount) +
              " frames");
  }
  if (!engine.quitRequested()) engine.Quit();
  return status;
}

int GameWindow::Automate(Engine& engine, AutomationDriver& driver, const std::atomic<bool>& stop) {
  // Each frame a command steps is one display frame of one fixed step, drawn after it, as in
  // the screenshot mode (the game's clock is not the wall's here: frames advance only when
  // commands step them).
  driver.stepFrame = [this, &engine] {
    PumpEvents(engine);
    if (!engine.quitRequested()) Frame(engine, FixedStep::kStep);
  };
  driver.screenshot = [this](const std::string& path, std::string* error) {
    return SaveScreenshot(*s_->renderer, path, error);
  };
  driver.stop = &stop;
  // Lines are read on their own thread so the window keeps drawing while a script thinks.
  auto lines = LineQueue::Read(std::cin);

  // A first picture of the scene as built, before any command steps a frame.
  s_->renderer->Render();
  s_->window->Swap();
  FirstFrameShown();
  std::cout << AutomationDriver::Json{{"ready", true}}.dump() << "\n" << std::flush;
  // Waiting for a command, the window keeps what the last swap showed; it is presented again
  // only once lost or resized (presenting a picture drawn in bands means drawing it again).
  return driver.Serve(*lines, std::cout, [this, &engine] {
    if (!PumpEvents(engine)) return false;
    if (!s_->presentWanted) return true;
    s_->presentWanted = false;
    s_->renderer->Present();
    s_->window->Swap();
    return true;
  });
}

}  // namespace fc::app
