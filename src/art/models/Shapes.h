// Mesh shapes the primitive generator does not make: flat rings with a colour per radius (team
// rings, soft shadows, glows on the ground), and in-place scaling.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace game::art {

// One circle of a flat ring mesh: its radius and the colour (with alpha) there.
struct RingStop {
  float radius;
  fc::Vec4 color;
};

// Concentric circles in the XZ plane just above y = 0, facing up, colours blended between
// stops; a first stop of radius 0 fills the centre.
fc::Mesh FlatRings(const std::vector<RingStop>& stops, int segments, const std::string& name);

// Scales positions about the origin (normals keep their direction).
void ScaleMesh(fc::Mesh& mesh, float factor);

}  // namespace game::art
