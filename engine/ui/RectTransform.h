// The placement of an interface element inside its parent's rectangle: anchors, pivot, anchored
// position and size delta with their usual meaning, in canvas pixels (origin at the lower-left
// corner of the reference canvas, y up).
//
// The element's scale is its GameObject Transform's localScale (x, y); it scales the rect about
// its pivot, and its children with it. Its rotation is the Transform's local rotation about the
// axis facing the viewer (z, degrees, counter-clockwise): it turns the rect about its pivot, and
// its children with it. The Transform's position is not used: rects are placed only by these
// fields. An object without a RectTransform between two elements is see-through: its children
// are placed in the nearest rectangle above it.
//
// WorldRect is the rect before its own and its parents' rotations about its pivot (axis-aligned,
// placed where the rotated parents put the pivot); worldRotation() turns it about worldPivot().
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace fc {

class Canvas;
class GameObject;

// `v` turned counter-clockwise by `degrees`.
Vec2 RotateDegrees(Vec2 v, float degrees);

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  // The pivot's offset from the anchor reference point (the point between the anchors given by
  // the pivot).
  Vec2 anchoredPosition{0.f, 0.f};
  // The size beyond the distance between the anchors.
  Vec2 sizeDelta{100.f, 100.f};

  // The element's RectTransform, or null.
  static RectTransform* Of(const GameObject* g);

  // The rectangle in the element's own space: relative to the pivot, unscaled.
  Rect rect() const;
  // The rectangle in canvas pixels, after the parents' placement and every scale above, before
  // the rotations (see above).
  Rect WorldRect() const;
  // Whether the canvas point lies on the element as drawn: rotations honoured.
  bool Contains(Vec2 canvasPoint) const;
  // The rotation about the axis facing the viewer, in degrees counter-clockwise: this element's
  // own, and the total from the canvas down to it.
  float localRotation() const;
  void SetLocalRotation(float degrees);
  float worldRotation() const;
  // A canvas point in the unrotated frame of WorldRect (the drawn point turned back about the
  // pivot by worldRotation).
  Vec2 Unrotate(Vec2 canvasPoint) const;
  // The pivot in canvas pixels; setting it moves the element (its anchoredPosition).
  Vec2 worldPivot() const;
  void SetWorldPivot(Vec2 canvasPoint);
  // The total scale from the canvas to this element's space.
  Vec2 worldScale() const;

  // Sets the size along `axis` by changing sizeDelta, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.f) - pivot); }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Anchors (0,0)-(1,1), zero offsets: fills the parent.
  void Stretch();

  // The size of the rectangle this element is placed in (zero when there is none).
  Vec2 parentSize() const;
  // The root canvas whose coordinates WorldRect uses, or null when not under a canvas.
  Canvas* canvas() const;

  // Maps between canvas pixels and a rectangle's own space:
  // canvas = translation + R(rotation) * (scale * local).
  struct Frame {
    Vec2 translation{0.f};
    Vec2 scale{1.f};
    float rotation = 0.f;  // degrees, counter-clockwise
    Rect local;            // the rect in its own space
    bool valid = false;
  };
  // The frame children of `g` are placed in: g's own rect, a root canvas' visible rect, or, for
  // an object that has neither, the frame of the nearest parent that has one.
  static Frame FrameOf(const GameObject* g);
  Frame frame() const;
};

}  // namespace fc
