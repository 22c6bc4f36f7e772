// Base of everything an interface draws: a colour with alpha, and whether it can be hit by a tap.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace fc {

class Canvas;
class GameObject;
class RectTransform;

class Graphic : public Component {
 public:
  Vec4 color{1.f, 1.f, 1.f, 1.f};
  // Hit by taps and blocks what is below; fully transparent graphics are hit too, so an
  // invisible panel can catch taps.
  bool raycastTarget = true;
  // Set by a Selectable that uses this graphic as its target (pressed, disabled looks); the
  // renderer multiplies it into color.
  Vec4 tint{1.f, 1.f, 1.f, 1.f};

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // Created at Awake when the object has none.
  RectTransform* rectTransform() const;
  // The root canvas this graphic is drawn in, or null.
  Canvas* canvas() const;
  // What the renderer draws: color × tint, alpha also times the CanvasGroups above.
  Vec4 EffectiveColor() const;

  // Whether a point inside the graphic's rect (canvas pixels, in the unrotated frame of its world
  // rect) hits it; the whole rect by default.
  virtual bool Raycast(Vec2 /*canvasPoint*/) const { return true; }

 protected:
  void Awake() override;
};

// Makes sure `g` has a RectTransform, and returns it.
RectTransform* EnsureRectTransform(GameObject* g);

}  // namespace fc
