#include "engine/automation/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace fc {

WidgetInfo DescribeWidget(GameObject* g) {
  WidgetInfo info;
  if (auto* field = g->GetComponent<InputField>()) {
    info.text = field->text();  // what was typed, without the caret
    info.interactable = field->IsInteractable();
    return info;
  }
  // A button's label usually sits on a child: report the first text at or under the object.
  if (auto* t = g->GetComponent<Text>())
    info.text = t->text;
  else if (auto* child = g->GetComponentInChildren<Text>(true))
    info.text = child->text;
  if (auto* s = g->GetComponent<Selectable>()) info.interactable = s->IsInteractable();
  return info;
}

bool PrepareTap(GameObject* g, Vec2* screenPoint, std::string* why) {
  EventSystem* es = EventSystem::current();
  if (!es) {
    *why = "no event system";
    return false;
  }
  if (!es->CanTap(g, why)) return false;
  *screenPoint = es->ScreenCenterOf(g);
  return true;
}

void FeedScreenTouch(TouchStage stage, Vec2 screenPoint) {
  TouchPhase phase = stage == TouchStage::Began   ? TouchPhase::Began
                     : stage == TouchStage::Moved ? TouchPhase::Moved
                                                  : TouchPhase::Ended;
  // Make sure the input and event systems exist before the first touch arrives.
  EventSystem::current();
  Input::Feed(TouchEvent{0, phase, screenPoint});
}

Vec2 CanvasToScreenPoint(Vec2 canvasPoint) {
  auto roots = Canvas::DrawOrder();
  for (Canvas* c : roots)
    if (c->isRootCanvas()) return c->CanvasToScreen(canvasPoint);
  // No canvas: the reference canvas fitted and centred on the screen, as a root canvas would be.
  float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  float scale = std::min(sw / 1080.f, sh / 1920.f);
  Vec2 offset{(sw - 1080.f * scale) * 0.5f, (sh - 1920.f * scale) * 0.5f};
  return offset + canvasPoint * scale;
}

}  // namespace fc
