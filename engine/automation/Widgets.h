// What the driver needs from the interface layer: a widget's text and interactable state, where
// to tap it (and why it can't be tapped), and feeding touches in screen or canvas pixels.
#pragma once

#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace fc {

class GameObject;

struct WidgetInfo {
  std::optional<std::string> text;
  std::optional<bool> interactable;
};

enum class TouchStage { Began, Moved, Ended };

WidgetInfo DescribeWidget(GameObject* g);
// The tap point of a widget in screen pixels, or false with the reason (inactive, not
// interactable, covered by another element, no rect).
bool PrepareTap(GameObject* g, Vec2* screenPoint, std::string* why);
void FeedScreenTouch(TouchStage stage, Vec2 screenPoint);
Vec2 CanvasToScreenPoint(Vec2 canvasPoint);

}  // namespace fc
