// Turns the frame's touches into interface events: hit tests in draw order (topmost first),
// presses, clicks and drags to IPointerHandler components, and "is the pointer over the
// interface". Runs at Phase::Input right after the InputSystem.
//
// A hit needs an active, enabled, raycastTarget graphic whose rect contains the point and whose
// CanvasGroups block raycasts. A press goes to the nearest press handler at or above the topmost
// hit; releasing over an element whose nearest press handler is the same one clicks it (a finger
// that slid off and was released elsewhere does not). A finger that moves dragThreshold pixels
// starts a drag on the nearest drag handler; if that is another component than the pressed one,
// the press is let go without a click.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/UIEvent.h"

namespace fc {

class Canvas;
class Component;
class GameObject;
class Graphic;
class InputSystem;
struct Touch;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas tree it was hit in
  Vec2 canvasPosition{0.f};  // the point in that canvas' pixels
};

class EventSystem : public EngineService {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem() override;

  // The current engine's event system (made on first use), or null without an engine.
  static EventSystem* current();

  float dragThreshold = 10;  // screen pixels
  // After a button or toggle acted on a tap (its own listeners have run): the hook for a click
  // sound.
  UIEvent<> onControlClicked;

  // Every element under a screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
  // Whether any finger down this frame (the mouse is the first finger) is over an element.
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int fingerId) const;

  // For automation: whether a tap at the centre of `target` would reach it. When not, `why` says
  // "inactive", "no rect", "off screen", "not interactable" or "covered by <path>".
  bool CanTap(GameObject* target, std::string* why = nullptr) const;
  // The centre of `target`'s rect in screen pixels; (-1, -1) when it has no rect on a canvas.
  Vec2 ScreenCenterOf(GameObject* target) const;

  // Keyboard focus: the one component that gets the frame's typed text. A press anywhere but on
  // the focused component takes the focus away and then goes on as any press does, so a field
  // left focused never keeps a tap from the board or a button.
  void SetFocus(Component* handler);
  Component* focused() const { return focused_.Get(); }
  void ClearFocus(Component* handler);

  // The engine's Input phase.
  void ProcessFrame();

 private:
  struct Pointer {
    Ref<Component> press;
    Ref<Component> drag;
    Vec2 pressPosition{0.f};
    Vec2 lastPosition{0.f};
    bool dragging = false;
    bool eligibleForClick = true;
  };
  void Press(const Touch& t);
  void Move(Pointer& p, const Touch& t);
  void Release(Pointer& p, const Touch& t, bool canClick);
  GameObject* TopHit(Vec2 screenPoint) const;

  Engine& engine_;
  InputSystem& input_;
  int systemId_ = 0;
  std::map<int, Pointer> pointers_;
  Ref<Component> focused_;
};

}  // namespace fc
