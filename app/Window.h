// The game window of a play session: an SDL window drawn by the GL renderer, with SDL input,
// and the session's loops: play at the display's rate, render N frames to a screenshot, or
// answer automation commands between frames.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"

namespace fc {
class AutomationDriver;
class Engine;
}  // namespace fc

namespace fc::app {

// "540x960" → 540, 960. False for anything else or sizes outside 64..8192.
bool ParseWindowSize(const std::string& text, int* width, int* height);
// "T,B": two whole or decimal numbers of pixels, each 0 to 2000.
bool ParseSafeArea(const std::string& text, float* top, float* bottom);

class GameWindow {
 public:
  // Opens the window and its renderer; null with the reason (the caller runs headless).
  // `programCache`: the folder where the renderer keeps its linked programs between runs.
  static std::unique_ptr<GameWindow> Open(int width, int height, std::string* error,
                                          const std::string& programCache = {});
  ~GameWindow();

  // Hands the renderer to the engine; call once, before the first frame.
  void Attach(Engine& engine);

  // Plays until the window closes, the game quits or `stop` turns true. The real time between
  // display frames is spent in fixed 1/60 s steps (FixedStep: at most 0.1 s of game time a frame,
  // so a stall does not jump the game ahead), and each frame is drawn once, after its steps.
  int Play(Engine& engine, const std::atomic<bool>& stop);
  // Renders `frames` fixed 1/60 s frames, writes the picture to `path` and quits.
  int Screenshot(Engine& engine, int frames, const std::string& path,
                 const std::atomic<bool>& stop);
  // The automation protocol on stdin/stdout; frames advance only when commands step them,
  // the window stays responsive in between.
  int Automate(Engine& engine, AutomationDriver& driver, const std::atomic<bool>& stop);

  // After each presented frame, checks the picture; at the first one that is not blank (Drawn),
  // or neither blank nor dark (Bright), prints {"firstPicture":{"frame":N}} on stdout and quits
  // (start-up measurements).
  enum class FirstPicture { Off, Drawn, Bright };
  FirstPicture reportFirstPicture = FirstPicture::Off;
  // When set, only frames drawn while a scene of this name is loaded count.
  std::string firstPictureScene;
  // Runs once, right after the first frame is presented: work the first picture does not need
  // starts here.
  std::function<void()> afterFirstFrame;

  struct State;

 private:
  bool IsFirstPicture(Engine& engine);
  GameWindow();
  bool PumpEvents(Engine& engine);
  void ApplyLayout();
  // Runs the fixed steps a display frame of `seconds` is due, then draws; returns the steps.
  int Frame(Engine& engine, double seconds);
  void Draw(Engine& engine);
  void FirstFrameShown();

  std::unique_ptr<State> s_;
};

}  // namespace fc::app
