/*
 * Each Input phase first settles keyboard focus and hands the frame's typed text to the focused
 * component, then feeds touches by phase into Press, Move and Release. What a finger holds between
 * frames is kept in pointers_ under its finger id, from its Began until it ends, is cancelled or
 * vanishes. Components are held there as Refs, since a callback may destroy one of them. Hit
 * testing goes through RaycastAll, and FindHandler turns the hit object into the component that
 * receives the event. CanTap runs the same two searches to predict a tap without sending one.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace fc {

namespace {
// The nearest enabled handler at or above `from` that takes presses (or drags).
Component* FindHandler(GameObject* from, bool drag) {
  // A disabled handler is skipped and the walk goes on upwards, so a press on a switched-off child
  // can reach a handler on its parent. With several handlers on one object, the first that fits in
  // GetComponents order wins.
  for (GameObject* g = from; g; g = g->parent())
    for (Component* c : g->GetComponents<Component>()) {
      auto* h = dynamic_cast<IPointerHandler*>(c);
      if (h && c->isActiveAndEnabled() && (drag ? h->HandlesDrag() : h->HandlesPress())) return c;
    }
  return nullptr;
}

// Null when the component is gone as well as when it takes no pointer events, so callers need just
// one test.
IPointerHandler* Handler(const Ref<Component>& c) {
  return dynamic_cast<IPointerHandler*>(c.Get());
}

bool IsAtOrBelow(const GameObject* g, const GameObject* ancestor) {
  for (; g; g = g->parent())
    if (g == ancestor) return true;
  return false;
}
}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine), input_(engine.Get<InputSystem>()) {
  // The InputSystem exists first, so its Input-phase step runs before ours.
  systemId_ = engine_.AddSystem(Phase::Input, [this] { ProcessFrame(); });
}

// The registered step captures this, so it must be removed before the object goes away.
EventSystem::~EventSystem() { engine_.RemoveSystem(systemId_); }

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  return e ? &e->Get<EventSystem>() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
  std::vector<RaycastResult> out;
  std::vector<UIDrawItem> items = Canvas::DrawList();
  // The draw list is bottom first, so walking it backwards puts the topmost hit at the front,
  // which TopHit and CanTap rely on.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->blocksRaycasts || !it->root) continue;
    // Item rects are in the pixels of their own root canvas, and roots may scale differently, so
    // the point is converted anew for each item.
    Vec2 p = it->root->ScreenToCanvas(screenPoint);
    if (it->Hit(p)) out.push_back({it->graphic->gameObject(), it->graphic, it->canvas, p});
  }
  return out;
}

GameObject* EventSystem::TopHit(Vec2 screenPoint) const {
  auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject() const {
  for (const Touch& t : input_.touches())
    if (TopHit(t.position)) return true;
  return false;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  const Touch* t = input_.FindTouch(fingerId);
  return t && TopHit(t->position);
}

void EventSystem::SetFocus(Component* handler) {
  // Focusing the same component again must not end its edit, so nothing is notified.
  if (focused_.Get() == handler) return;
  Ref<Component> old = focused_;
  // The new focus is in place before the old holder hears of its loss, so a callback that reads
  // focused() or calls ClearFocus for the old holder finds it already replaced.
  focused_ = handler;
  input_.textInputWanted = handler != nullptr;
  if (auto* k = dynamic_cast<IKeyboardHandler*>(old.Get())) k->OnFocusLost();
}

void EventSystem::ClearFocus(Component* handler) {
  if (focused_.Get() == handler) SetFocus(nullptr);
}

void EventSystem::ProcessFrame() {
  // A focused component that went away or was switched off loses the keyboard.
  if (focused_ && !focused_->isActiveAndEnabled()) SetFocus(nullptr);
  // A destroyed component empties the Ref without passing through SetFocus, so the flag is reset
  // here.
  if (!focused_) input_.textInputWanted = false;
  for (const TextEvent& e : input_.textEvents()) {
    // Looked up again for each event: one event may end the focus, and the rest of the frame's
    // text is then dropped.
    auto* k = dynamic_cast<IKeyboardHandler*>(focused_.Get());
    if (!k) break;
    k->OnTextEvent(e);
  }
  // A copy: handlers may feed input while we walk.
  std::vector<Touch> touches = input_.touches();
  for (const Touch& t : touches) {
    auto it = pointers_.find(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began: Press(t); break;
      case TouchPhase::Moved:
        if (it != pointers_.end()) Move(it->second, t);
        break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (it == pointers_.end()) break;
        // A finger can move and lift in one frame. The movement is delivered first, so a drag gets
        // its last position, or even starts here and takes the click away from another component's
        // press.
        if (t.phase == TouchPhase::Ended && t.deltaPosition != Vec2(0.f)) Move(it->second, t);
        Release(it->second, t, t.phase == TouchPhase::Ended);
        pointers_.erase(t.fingerId);
        break;
    }
  }
  // Fingers that vanished without a release (the input was reset) are let go without a click.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (input_.FindTouch(it->first)) {
      ++it;
      continue;
    }
    Touch gone{it->first, it->second.lastPosition, Vec2(0.f), TouchPhase::Canceled};
    // Copied and erased before Release, so the callbacks run with the finger already forgotten and
    // the iterator is past the removed entry.
    Pointer p = it->second;
    it = pointers_.erase(it);
    Release(p, gone, false);
  }
}

void EventSystem::Press(const Touch& t) {
  // A finger that begins again without having ended first gets its old press let go, without a
  // click.
  if (auto old = pointers_.find(t.fingerId); old != pointers_.end()) {
    Pointer stale = old->second;
    pointers_.erase(old);
    Release(stale, t, false);
  }
  Pointer p;
  p.pressPosition = p.lastPosition = t.position;
  GameObject* top = TopHit(t.position);
  if (top) {
    // Searched separately: for a button inside a draggable list, the button takes the press and
    // the list takes the drag.
    p.press = FindHandler(top, false);
    p.drag = FindHandler(top, true);
  }
  pointers_[t.fingerId] = p;
  // Done before OnPointerDown, so the old field has finished its edit when the new handler runs. A
  // press on nothing leaves p.press empty and also clears the focus.
  if (focused_ && p.press.Get() != focused_.Get()) SetFocus(nullptr);
  if (IPointerHandler* h = Handler(p.press)) {
    PointerEventData d{t.fingerId, t.position, t.deltaPosition, p.pressPosition, false, top};
    h->OnPointerDown(d);
  }
}

void EventSystem::Move(Pointer& p, const Touch& t) {
  p.lastPosition = t.position;
  // Without a drag handler the press is kept however far the finger slides, and returning to the
  // same handler still clicks.
  if (!Handler(p.drag)) return;
  // Held as a Ref: a handler may destroy objects at once, and later events must not see them.
  Ref<GameObject> hovered(TopHit(t.position));
  auto data = [&](bool dragging) {
    return PointerEventData{t.fingerId,      t.position, t.deltaPosition,
                            p.pressPosition, dragging,   hovered.Get()};
  };
  if (!p.dragging) {
    IPointerHandler* dh = Handler(p.drag);
    float dist = glm::length(t.position - p.pressPosition);
    // Distance is measured from the press point, not from the last frame. With a threshold of 10,
    // an offset of (6, 7) is about 9.2 and waits, while (6, 8) is exactly 10 and starts the drag.
    if (dh->DragsWithoutThreshold() ? dist <= 0 : dist < dragThreshold) return;
    p.dragging = true;
    // A component that takes both press and drag keeps its press here and gets OnPointerUp at
    // release.
    if (p.press && p.press.Get() != p.drag.Get()) {
      PointerEventData up = data(false);
      if (IPointerHandler* ph = Handler(p.press)) ph->OnPointerUp(up);
      p.press.Reset();
      p.eligibleForClick = false;
    }
    PointerEventData begin = data(true);
    if (IPointerHandler* h = Handler(p.drag)) h->OnBeginDrag(begin);
  }
  PointerEventData d = data(true);
  // Looked up again because OnBeginDrag may have destroyed the handler. The frame that starts a
  // drag thus sends both OnBeginDrag and OnDrag.
  if (IPointerHandler* h = Handler(p.drag)) h->OnDrag(d);
}

void EventSystem::Release(Pointer& p, const Touch& t, bool canClick) {
  Ref<GameObject> top(TopHit(t.position));
  PointerEventData d{t.fingerId,      t.position, t.deltaPosition,
                     p.pressPosition, p.dragging, top.Get()};
  if (IPointerHandler* h = Handler(p.press)) {
    h->OnPointerUp(d);
    // OnPointerUp may destroy the pressed component or the object under the finger, so both Refs
    // are tested again before the click.
    if (canClick && p.eligibleForClick && p.press && top) {
      // Released over the element it went down on (or one that leads to the same handler).
      if (FindHandler(top.Get(), false) == p.press.Get()) {
        d.hovered = top.Get();
        h->OnPointerClick(d);
      }
    }
  }
  if (p.dragging)
    if (IPointerHandler* dh = Handler(p.drag)) {
      // Read again from the Ref, since the earlier callbacks may have destroyed the object d still
      // points to.
      d.hovered = top.Get();
      dh->OnEndDrag(d);
    }
}

// ---- automation helpers ----

Vec2 EventSystem::ScreenCenterOf(GameObject* target) const {
  RectTransform* rt = RectTransform::Of(target);
  Canvas* c = rt ? rt->canvas() : nullptr;
  if (!c) return {-1.f, -1.f};
  return c->CanvasToScreen(rt->WorldRect().center());
}

// The first check that fails supplies the reason; on success `why` is left untouched.
bool EventSystem::CanTap(GameObject* target, std::string* why) const {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!target || target->destroyQueued() || !target->activeInHierarchy()) return fail("inactive");
  RectTransform* rt = RectTransform::Of(target);
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return fail("no rect");
  if (!canvas->isActiveAndEnabled()) return fail("inactive");
  Rect r = rt->WorldRect();
  if (r.empty()) return fail("no rect");
  Vec2 center = canvas->CanvasToScreen(r.center());
  // The right and top edges are exclusive: on a screen 1080 wide, x = 1079.5 passes and x = 1080
  // is off screen.
  if (center.x < 0 || center.y < 0 || center.x >= static_cast<float>(Screen::width()) ||
      center.y >= static_cast<float>(Screen::height()))
    return fail("off screen");
  Component* handler = FindHandler(target, false);
  if (auto* s = dynamic_cast<Selectable*>(handler); s && !s->IsInteractable())
    return fail("not interactable");

  std::vector<RaycastResult> hits = RaycastAll(center);
  if (hits.empty()) return fail("not interactable");  // nothing there takes the tap
  GameObject* top = hits.front().gameObject;
  // A hit on a child of the target counts, because handlers are searched upwards from the hit.
  if (IsAtOrBelow(top, target)) return true;
  // A label without a raycast target inside a button: the tap lands on the button, which is
  // what tapping the label means.
  if (handler && FindHandler(top, false) == handler) return true;
  if (IsAtOrBelow(target, top)) return fail("not interactable");  // the target takes no taps itself
  return fail("covered by " + top->Path());
}

}  // namespace fc
