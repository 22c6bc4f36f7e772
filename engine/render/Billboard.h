// A flat picture in the world that always faces the camera: an icon, a marker, or a bar (a
// background quad with a fill quad growing from the left: health bars over units).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/RenderSlot.h"

namespace fc {

class Billboard : public Component, public RenderSlot {
 public:
  Vec2 size{1.f, 0.14f};  // world units
  Vec4 color{1.f};        // the picture's tint, or a bar's background
  std::string texture;    // empty: a plain (rounded, for bars) quad
  Vec3 offset{0.f};       // world offset from the object's position

  bool bar = false;
  float fill = 1.f;  // 0..1 of the width, for bars
  Vec4 fillColor{0.3f, 0.85f, 0.3f, 1.f};
  float padding = 0.025f;  // world units between a bar's edge and its fill

  bool drawOnTop = true;

  // The fill clamped to 0..1 (NaN reads as empty).
  float clampedFill() const { return fill > 0.f ? std::min(fill, 1.f) : 0.f; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fc
