// How a mesh's surface looks: a colour (multiplied with the vertex colours and the texture), a
// texture by name, flat or smooth shading, and whether light and blending apply.
#pragma once

#include <string>

#include "engine/math/Math.h"

namespace fc {

enum class Shading { Smooth, Flat };

struct Material {
  Vec4 color{1.f};
  // Name of a texture in the resources, drawn in the "_MainTex" slot; empty for none.
  std::string texture;
  Shading shading = Shading::Smooth;
  // Drawn in its own colours, unaffected by the light (glows, markers, sky props).
  bool unlit = false;
  // Alpha-blended and drawn after the opaque meshes, farthest first.
  bool transparent = false;
  // Added after lighting: a hit's white flash, a glowing crown.
  Vec3 emission{0.f};
};

}  // namespace fc
