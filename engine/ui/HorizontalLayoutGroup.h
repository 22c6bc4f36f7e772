// Lays out the active children of its rect in a row: padding, spacing, alignment of the row in
// the rect, and optionally the children's sizes. Runs every LateUpdate, or at once by Rebuild().
//
// A child's preferred size is its LayoutElement's preferred size when set, else its current
// size. With childControlWidth the children are given their slot widths; with
// childForceExpandWidth the slots share the room left over (otherwise the row keeps its
// preferred width and is placed by childAlignment). Child scale is not taken into account.
// Children are anchored to the group's upper-left corner.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

namespace fc {

// Per-child layout hints; negative values mean "not set".
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class HorizontalLayoutGroup : public Component {
 public:
  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  // Lays out from the last child to the first.
  bool reverseArrangement = false;

  void Rebuild();

 protected:
  void Awake() override;
  void LateUpdate() override { Rebuild(); }
};

}  // namespace fc
