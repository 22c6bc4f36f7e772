// Touches with phases, and the mouse as the first finger. Positions are SCREEN pixels with the
// origin at the bottom-left corner of the window and y growing upwards (as a 3D engine reports
// them; a backend whose y grows downwards flips it before feeding).
//
// Touches are fed as events (by the SDL backend, by tests, by automation) and become the frame's
// touches at the next Input phase. Each frame a finger changes phase at most once: a Began, an
// Ended or a Canceled is the only event a finger takes in its frame, and successive Moved events
// merge into one Moved (last position, summed delta). Events that do not fit wait, in order, for
// the following frames. So a Began and an Ended fed before one frame read as a press on that frame
// and a release on the next, and "press, move, release" always spans three frames. A finger held
// with no event reads Stationary.
#pragma once

#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace fc {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(TouchPhase p);  // "Began", "Moved", ...

struct Touch {
  int fingerId = -1;
  Vec2 position{0.f};
  Vec2 deltaPosition{0.f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Canceled;
};

// One raw event from a backend. Stationary is accepted and changes nothing (the finger is held).
// Finger ids are not negative (-1 means "no finger").
struct TouchEvent {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.f};
};

// One keyboard event for the focused text field: typed text (UTF-8, after the input method),
// the input method's text being composed (replaces the previous composition; empty ends it),
// or an editing key.
struct TextEvent {
  enum class Kind { Text, Composition, Backspace, Submit };
  Kind kind = Kind::Text;
  std::string text;
};

// The engine's touch state, updated at Phase::Input from the queued events.
class InputSystem : public EngineService {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;

  // Queues an event; bad events (a non-finite position, an unknown phase) are logged and dropped.
  void Feed(const TouchEvent& e);
  // The engine's Input phase: turns queued events into this frame's touches.
  void ProcessFrame();

  // Queues a keyboard event; the frame's events are read through textEvents().
  void FeedText(const TextEvent& e);
  // This frame's keyboard events, in order.
  const std::vector<TextEvent>& textEvents() const { return textEvents_; }
  // Whether a text field has keyboard focus: a windowed backend turns its text input (and a
  // phone's on-screen keyboard) on and off with it.
  bool textInputWanted = false;

  // In order of arrival: the oldest finger first.
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* FindTouch(int fingerId) const;
  size_t pendingEvents() const { return queue_.size(); }

  // With multi-touch off, only one finger is tracked: a finger that lands while another is down
  // is ignored for its whole life (no warning; it is the configured behaviour).
  bool multiTouchEnabled = true;

  // The first finger down (while no other acts as the mouse) is the mouse's left button.
  bool mouseDown() const { return mouseDown_; }
  bool mouseHeld() const { return mouseHeld_; }
  bool mouseUp() const { return mouseUp_; }
  // Kept at the last position after the finger lifts.
  Vec2 mousePosition() const { return mousePosition_; }
  int mouseFinger() const { return mouseFinger_; }

 private:
  Touch* Find(int fingerId);

  Engine& engine_;
  int systemId_ = 0;
  std::deque<TouchEvent> queue_;
  std::vector<Touch> touches_;
  std::vector<TextEvent> textQueue_;
  std::vector<TextEvent> textEvents_;
  std::unordered_set<int> ignored_;  // fingers dropped because multi-touch is off
  int mouseFinger_ = -1;
  Vec2 mousePosition_{0.f};
  bool mouseDown_ = false;
  bool mouseHeld_ = false;
  bool mouseUp_ = false;
};

// Static view of the current engine's touches, as game code reads them. Only button 0 (the left
// button) exists; other buttons read false.
class Input {
 public:
  static int touchCount();
  // An index out of range is logged and answered with a Canceled touch of finger -1.
  static Touch GetTouch(int index);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  static void Feed(const TouchEvent& e);
  static void FeedText(const TextEvent& e);
};

}  // namespace fc
