// What the event system tells a component about a finger (or the mouse) that pressed it.
#pragma once

#include "engine/math/Math.h"

namespace fc {

class GameObject;

struct PointerEventData {
  int fingerId = -1;
  Vec2 position{0.f};       // screen pixels (origin bottom-left, y up)
  Vec2 delta{0.f};          // screen pixels since the previous frame
  Vec2 pressPosition{0.f};  // where the finger went down
  bool dragging = false;
  GameObject* hovered = nullptr;  // topmost element under the finger now, or null
};

// Components implement the events they care about. A press goes to the nearest handler that
// HandlesPress() at or above the element hit; a drag to the nearest that HandlesDrag(). When a drag
// starts on a different handler than the press (a scroll view under a button), the press is let
// go without a click.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual bool HandlesPress() const { return true; }
  virtual bool HandlesDrag() const { return false; }
  // A drag starts as soon as the finger moves instead of after the event system's threshold.
  virtual bool DragsWithoutThreshold() const { return false; }

  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  // Released over the element it was pressed on.
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

struct TextEvent;

// A component that takes the keyboard while it has the event system's focus (a text field).
class IKeyboardHandler {
 public:
  virtual ~IKeyboardHandler() = default;
  virtual void OnTextEvent(const TextEvent&) {}
  // Focus moved elsewhere (another field, a press outside, the field went away).
  virtual void OnFocusLost() {}
};

}  // namespace fc
