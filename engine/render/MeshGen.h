// Primitive shapes to build models from, all centred on the origin with Y up, outward normals,
// texture coordinates and one vertex colour; and merging of parts, each with its own placement
// and colour, into one mesh (one draw for a whole model).
#pragma once

#include <vector>

#include "engine/render/Mesh.h"

namespace fc {

namespace meshgen {

// An axis-aligned box of that size.
Mesh Box(Vec3 size, Vec4 color = Vec4(1.f));
// A flat rectangle in the XZ plane facing +Y, with `segX` × `segZ` cells.
Mesh Plane(Vec2 size, int segX = 1, int segZ = 1, Vec4 color = Vec4(1.f));
// A rectangle in the XY plane facing -Z (towards a camera that looks along +Z).
Mesh Quad(Vec2 size, Vec4 color = Vec4(1.f));
Mesh Sphere(float radius, int segments = 24, int rings = 16, Vec4 color = Vec4(1.f));
// A sphere stretched to these radii along X, Y and Z.
Mesh Ellipsoid(Vec3 radii, int segments = 24, int rings = 16, Vec4 color = Vec4(1.f));
// Along Y, from -height/2 to +height/2; a zero top radius makes a cone. Caps close the ends.
Mesh Cylinder(float radiusBottom, float radiusTop, float height, int segments = 24,
              bool caps = true, Vec4 color = Vec4(1.f));
Mesh Cone(float radius, float height, int segments = 24, Vec4 color = Vec4(1.f));
// Along Y; `height` is the whole length including the two half-spheres (at least 2 × radius).
Mesh Capsule(float radius, float height, int segments = 24, int rings = 16, Vec4 color = Vec4(1.f));
// A ring around Y in the XZ plane.
Mesh Torus(float majorRadius, float minorRadius, int segments = 32, int sides = 12,
           Vec4 color = Vec4(1.f));

}  // namespace meshgen

// Translation, rotation and scale as one matrix (scale first, then rotation, then translation).
Mat4 TRS(Vec3 position, Quat rotation = QuatIdentity(), Vec3 scale = Vec3(1.f));

// One part of a merged model.
struct MeshPart {
  Mesh mesh;
  Mat4 transform{1.f};
  Vec4 color{1.f};
  // Replace the part's vertex colours with `color` (else multiply them by it).
  bool replaceColor = true;
};

// Gathers parts into one mesh; every vertex carries its part's colour.
class MeshBuilder {
 public:
  MeshBuilder& Add(const Mesh& mesh, const Mat4& transform, Vec4 color, bool replaceColor = true);
  MeshBuilder& Add(const MeshPart& part) {
    return Add(part.mesh, part.transform, part.color, part.replaceColor);
  }
  size_t partCount() const { return parts_; }
  Mesh Build(const std::string& name = "") const;

 private:
  Mesh mesh_;
  size_t parts_ = 0;
};

Mesh Merge(const std::vector<MeshPart>& parts, const std::string& name = "");

}  // namespace fc
