// Mesh shapes the primitive generator does not make: flat rings with a colour per radius (team
// rings, soft shadows, glows on the ground), as many triangles or as a picture on a square, and
// in-place scaling.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace game::art {

// One circle of a flat ring mesh: its radius and the colour (with alpha) there.
struct RingStop {
  float radius;
  fc::Vec4 color;
};

// Concentric circles in the XZ plane just above y = 0, facing up, colours blended between
// stops; a first stop of radius 0 fills the centre.
fc::Mesh FlatRings(const std::vector<RingStop>& stops, int segments, const std::string& name);

// The same rings as a picture: a quarter of them (from the centre out along +x and +z) painted
// into `size` × `size` texels of `atlas`, the bottom row on the centre and the column of the
// centre at the atlas's left edge (`fromRight` false) or its right edge (true), the radius
// growing away from it. A texel is the colour the stops give at its centre's radius; radii past
// the last stop keep its colour.
//
// With multisampling a pixel on the seam between two quarters may read the texture a little
// past the axis: with the axis at the atlas's edge, that read is clamped to the axis's colours
// instead of reaching into another picture.
void PaintRings(fc::Texture& atlas, bool fromRight, int size, const std::vector<RingStop>& stops);

// A flat square of radius 1 (side 2) in the XZ plane just above y = 0, facing up, in four
// quarters that each show, mirrored, the quarter picture PaintRings made on that side of an
// atlas `atlasWidth` × `size` texels: a whole ring in eight triangles.
fc::Mesh RingSquare(bool fromRight, int size, int atlasWidth, const std::string& name);

// Scales positions about the origin (normals keep their direction).
void ScaleMesh(fc::Mesh& mesh, float factor);

}  // namespace game::art
