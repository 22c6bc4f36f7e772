// Building blocks for the procedural models: parts placed by the points they join (a leg from
// hip to paw, a horn from its root along a direction) and merged into one mesh, plus the colour
// arithmetic the palettes use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshGen.h"

namespace game::art {

// ---- colours ----
fc::Vec4 Mix(fc::Vec4 a, fc::Vec4 b, float t);
// Multiplies the colour (not the alpha) by `f`.
fc::Vec4 Shade(fc::Vec4 c, float f);
// Towards white by `t`.
fc::Vec4 Lighten(fc::Vec4 c, float t);
fc::Vec4 Rgb(int r, int g, int b, float a = 1.f);

// The rotation turning +Y onto `dir` (any length but zero; zero gives the identity).
fc::Quat FromUp(fc::Vec3 dir);

// How finely curved parts are cut: the main shapes get more sides than the details.
struct Detail {
  int segments = 16;
  int rings = 12;
};
inline constexpr Detail kFine{16, 10};
inline constexpr Detail kMedium{10, 7};
inline constexpr Detail kCoarse{7, 5};

// Places parts and merges them into one mesh (one draw for a whole model).
//
// Parts overlap (an eye set into a head, a leg's top inside the body), and the faces buried in
// another part cost the rasteriser as much as the visible ones. Build() drops every triangle that
// lies wholly inside one of the model's closed convex opaque parts (blobs, limbs, capped tubes,
// spikes, horns, cubes): the camera can never see it from any side, so the picture stays the
// same. Rings, sheets and meshes added whole never hide anything (they are not closed convex
// solids), though their own buried triangles go like any other.
class Kit {
 public:
  // A stretched sphere at `center`.
  Kit& Blob(fc::Vec3 center, fc::Vec3 radii, fc::Vec4 color, fc::Quat rotation = fc::QuatIdentity(),
            Detail d = kFine);
  // A capsule whose two round ends are centred on `a` and `b`.
  Kit& Limb(fc::Vec3 a, fc::Vec3 b, float radius, fc::Vec4 color, Detail d = kMedium);
  // A tapered tube from `a` (radius ra) to `b` (radius rb); rb = 0 makes a cone pointing at b.
  Kit& Tube(fc::Vec3 a, fc::Vec3 b, float ra, float rb, fc::Vec4 color, int segments = 12,
            bool caps = true);
  // A cone standing on `base`, pointing along `dir` for `length`.
  Kit& Spike(fc::Vec3 base, fc::Vec3 dir, float radius, float length, fc::Vec4 color,
             int segments = 10);
  // A horn that curves: `steps` shrinking cones, each turned a little further by `bend`
  // degrees about `bendAxis`.
  Kit& Horn(fc::Vec3 base, fc::Vec3 dir, fc::Vec3 bendAxis, float radius, float length, float bend,
            fc::Vec4 color, int steps = 3);
  // A ring around `axis` through `center`.
  Kit& Ring(fc::Vec3 center, fc::Vec3 axis, float major, float minor, fc::Vec4 color,
            int segments = 24, int sides = 8);
  Kit& Cube(fc::Vec3 center, fc::Vec3 size, fc::Vec4 color, fc::Quat rotation = fc::QuatIdentity());
  // A thin double-sided sheet: a fan from points[0] through the others (a wing's membrane, a
  // cape); `thickness` apart so both sides shade.
  Kit& Sheet(const std::vector<fc::Vec3>& points, fc::Vec4 color, float thickness = 0.01f);
  Kit& Add(const fc::Mesh& mesh, const fc::Mat4& transform, fc::Vec4 color);
  // Adds both the part and its mirror image across the X = 0 plane (left and right limbs).
  Kit& Mirrored(const std::function<void(Kit&, float side)>& part);

  size_t partCount() const { return builder_.partCount(); }
  // The merged mesh without the buried triangles (and the vertices only they used); with
  // `dropBuried` false, every part whole.
  fc::Mesh Build(const std::string& name, bool dropBuried = true) const;

 private:
  // A closed convex part as the planes of its faces, in the model's space.
  struct Solid {
    std::vector<fc::Vec4> planes;  // outward normal and its distance from the origin
    fc::Vec3 centre{0.f};
    float radius = 0.f;  // of a sphere around the part
    bool Contains(fc::Vec3 p) const;
  };
  // Where a part's triangles and vertices start in the merged mesh, and its solid (or -1).
  struct Part {
    size_t firstTriangle = 0, triangles = 0;
    size_t firstVertex = 0, vertices = 0;
    int solid = -1;
  };
  // Adds the part; `closedConvex` when it bounds a convex solid it can hide others in.
  void Place(const fc::Mesh& mesh, const fc::Mat4& transform, fc::Vec4 color, bool closedConvex);

  fc::MeshBuilder builder_;
  std::vector<Part> parts_;
  std::vector<Solid> solids_;
  size_t triangles_ = 0, vertices_ = 0;
};

// Removes the triangles flagged in `drop` (one flag per triangle) and the vertices only they
// used, keeping the order of the rest.
void DropTriangles(fc::Mesh& mesh, const std::vector<char>& drop);
// Removes the triangles wholly below the height `y`: the parts of things standing in an opaque
// ground there, which no camera above it can see.
void DropBelow(fc::Mesh& mesh, float y);

// Pushes vertices in or out along their normals by up to `amount` (a rough rock, a lumpy
// dune). The offset depends only on where a vertex is, so the seam copies of a sphere move
// together and the surface stays closed.
void Roughen(fc::Mesh& mesh, float amount, uint32_t seed);

// The model kept under `path`, made by `build` the first time. Drawn only: once the renderer has
// uploaded it the vertices are given up, and one given up after another renderer's upload is
// made anew (a portrait renders the vertices of the very model on the field).
std::shared_ptr<fc::Mesh> CachedDrawnModel(const std::string& path,
                                           const std::function<fc::Mesh()>& build);

// A small deterministic hash in [0, 1) for placing details without the game's random source.
float Hash01(uint32_t i, uint32_t salt);
// Smooth value noise in [0, 1): hashed lattice heights blended between integer points.
float ValueNoise(float x, float y, uint32_t salt);

}  // namespace game::art
