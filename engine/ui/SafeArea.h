// Keeps its element over the part of the screen the safe insets leave (Screen::safeInset*): it
// fills its parent minus the top and bottom insets, converted to canvas pixels. Elements placed
// inside it stay clear of a notch or a home indicator; edge-anchored ones follow the safe edges.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace fc {

class Canvas;

class SafeArea : public Component {
 public:
  // The insets in the canvas pixels of `canvas` (zero without one).
  static float TopInset(const Canvas* canvas);
  static float BottomInset(const Canvas* canvas);
  // Sets the offsets now (done every frame as well).
  void Apply();

 protected:
  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace fc
