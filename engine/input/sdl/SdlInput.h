// SDL events to the engine's touches: the left mouse button as finger 0 (press, moves while
// held, release) and real touch fingers as ids from 1 up, in game screen pixels (origin at the
// bottom-left of the letterboxed picture, y up). Presses over the bars are ignored; a finger
// dragged over them stays at the picture's edge. Also typed text and editing keys for the focused
// text field, and reports the window closing or resizing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/input/Input.h"
#include "engine/render/Letterbox.h"

union SDL_Event;

namespace fc {

class SdlInput {
 public:
  enum class Result { None, Quit, Resized };

  // Where touches go; Input::Feed (the current engine) by default.
  std::function<void(const TouchEvent&)> feed = [](const TouchEvent& e) { Input::Feed(e); };
  // Where typed text, the input method's composition and the editing keys go; the current
  // engine's InputSystem by default.
  std::function<void(const TextEvent&)> text = [](const TextEvent& e) { Input::FeedText(e); };

  // Turns SDL's text input on or off to match (InputSystem::textInputWanted), once per change.
  void FollowTextInput(bool wanted);

  // The window in SDL's window coordinates, its drawable in pixels, and the picture's place in
  // the drawable.
  void SetLayout(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                 const Viewport& viewport);

  Result Handle(const SDL_Event& event);
  // Ends every finger held (the window lost focus: its releases would never come).
  void CancelAll();

  bool mouseHeld() const { return mouseHeld_; }
  size_t fingersDown() const { return fingers_.size(); }

  static constexpr int kMouseFinger = 0;
  static constexpr int kFirstTouchFinger = 1;

 private:
  // Window coordinates (top-left, y down) to game pixels.
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromNormalized(float x, float y) const;
  int AllocateFinger();
  void Send(int finger, TouchPhase phase, Vec2 p);

  int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
  Viewport viewport_{0, 0, 1, 1};
  std::optional<bool> textInputOn_;
  bool mouseHeld_ = false;
  Vec2 mouseLast_{0.f};
  struct Finger {
    int id;
    Vec2 last;
  };
  // SDL's (touch device, finger) to our finger.
  std::map<std::pair<int64_t, int64_t>, Finger> fingers_;
};

}  // namespace fc
