// A label: text drawn in its rect with a font size, an alignment and optional bold and outline.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace fc {

class Text : public Graphic {
 public:
  std::string text;  // UTF-8
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool outline = false;
  Vec4 outlineColor{0.f, 0.f, 0.f, 1.f};
  float outlineWidth = 3;  // canvas pixels
  // Shrink the font (down to minFontSize) until the text fits the rect.
  bool bestFit = false;
  int minFontSize = 10;
};

}  // namespace fc
