// The scene's sun: one directional light shining along its object's forward, and the ambient
// colour that fills the shadowed sides.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/RenderSlot.h"

namespace fc {

class Light : public Component, public RenderSlot {
 public:
  Vec3 color{1.f, 0.97f, 0.9f};
  float intensity = 1.f;
  Vec3 ambient{0.42f, 0.46f, 0.55f};

  // The direction the light travels (its object's forward).
  Vec3 direction() const;

  // The first enabled light, or null (the renderer then uses a default sun).
  static Light* main();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace fc
