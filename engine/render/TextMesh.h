// Text floating in the world and facing the camera: damage numbers, labels over units.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/RenderSlot.h"
#include "engine/ui/TextAnchor.h"

namespace fc {

class TextMesh : public Component, public RenderSlot {
 public:
  std::string text;            // UTF-8; "\n" starts a new line
  float characterSize = 0.5f;  // world height of one line
  Vec4 color{1.f};
  bool bold = true;
  bool outline = true;
  Vec4 outlineColor{0.f, 0.f, 0.f, 0.85f};
  // Which point of the text block sits at the object's position.
  TextAnchor anchor = TextAnchor::MiddleCenter;
  // Drawn over the scene instead of being hidden behind what stands in front of it.
  bool drawOnTop = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fc
