/*
 * Assembles models from simple coloured solids and reworks finished meshes. The shape methods all
 * end in Place, which appends to one shared builder, notes which triangles and vertices the part
 * took, and for opaque convex parts keeps the face planes. Build merges everything and uses those
 * planes to drop triangles hidden inside another part. The free functions cover colours,
 * rotations, repeatable noise, and trimming, roughening or caching of whole meshes.
 */
#include "src/art/models/ModelKit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>

#include "engine/core/Resources.h"

namespace game::art {

using fc::Mat4;
using fc::Quat;
using fc::Vec3;
using fc::Vec4;

Vec4 Mix(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }

// Alpha is kept. A factor above 1 brightens, and nothing clamps the result to 1.
Vec4 Shade(Vec4 c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Moves each channel the fraction t of its way to white: 0.2 with t = 0.25 becomes 0.4. Alpha is
// kept.
Vec4 Lighten(Vec4 c, float t) {
  return {c.r + (1.f - c.r) * t, c.g + (1.f - c.g) * t, c.b + (1.f - c.b) * t, c.a};
}

Vec4 Rgb(int r, int g, int b, float a) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
          static_cast<float>(b) / 255.f, a};
}

// The rotation that carries up onto dir, which need not be unit length; a zero dir gives no
// rotation.
Quat FromUp(Vec3 dir) {
  float len = glm::length(dir);
  if (len < 1e-8f) return fc::QuatIdentity();
  Vec3 d = dir / len;
  float c = glm::dot(fc::kUp, d);
  // Near straight up or down the cross product below shrinks towards zero and can't be normalised,
  // so both cases are answered first.
  if (c > 0.99999f) return fc::QuatIdentity();
  // Straight down: half a turn about any horizontal axis.
  if (c < -0.99999f) return glm::angleAxis(glm::pi<float>(), fc::kRight);
  Vec3 axis = glm::normalize(glm::cross(fc::kUp, d));
  return glm::angleAxis(std::acos(fc::Clamp(c, -1.f, 1.f)), axis);
}

Kit& Kit::Blob(Vec3 center, Vec3 radii, Vec4 color, Quat rotation, Detail d) {
  Place(fc::meshgen::Ellipsoid(radii, d.segments, d.rings), fc::TRS(center, rotation), color, true);
  return *this;
}

Kit& Kit::Limb(Vec3 a, Vec3 b, float radius, Vec4 color, Detail d) {
  Vec3 along = b - a;
  float length = glm::length(along);
  // The added 2 * radius puts the centres of the round ends on a and b, so limbs that share a
  // joint overlap there. With a equal to b, FromUp gives the identity and a ball remains.
  Place(fc::meshgen::Capsule(radius, length + 2.f * radius, d.segments, d.rings),
        fc::TRS((a + b) * 0.5f, FromUp(along)), color, true);
  return *this;
}

Kit& Kit::Tube(Vec3 a, Vec3 b, float ra, float rb, Vec4 color, int segments, bool caps) {
  Vec3 along = b - a;
  float length = glm::length(along);
  if (length < 1e-6f) return *this;
  // Only a capped tube is closed, so only that one may hide other parts.
  Place(fc::meshgen::Cylinder(ra, rb, length, segments, caps),
        fc::TRS((a + b) * 0.5f, FromUp(along)), color, caps);
  return *this;
}

Kit& Kit::Spike(Vec3 base, Vec3 dir, float radius, float length, Vec4 color, int segments) {
  float len = glm::length(dir);
  if (len < 1e-8f) return *this;
  return Tube(base, base + dir / len * length, radius, 0.f, color, segments);
}

// A chain of tapering tubes. `bend` is the turn per piece, not in total: with 3 steps and 25
// degrees the pieces point 0, 25 and 50 degrees away from dir. Radii shrink by 0.68 a piece and
// the last ends in a point: 0.05, 0.034, 0.023, 0.
Kit& Kit::Horn(Vec3 base, Vec3 dir, Vec3 bendAxis, float radius, float length, float bend,
               Vec4 color, int steps) {
  if (steps < 1 || glm::length(dir) < 1e-8f) return *this;
  Vec3 d = glm::normalize(dir);
  Vec3 p = base;
  float r = radius;
  float segment = length / static_cast<float>(steps);
  Quat turn = glm::length(bendAxis) > 1e-8f
                  ? glm::angleAxis(glm::radians(bend), glm::normalize(bendAxis))
                  : fc::QuatIdentity();
  for (int i = 0; i < steps; ++i) {
    bool last = i == steps - 1;
    float next = last ? 0.f : r * 0.68f;
    // Each piece overlaps the last a little so the joints stay closed as it turns.
    Vec3 end = p + d * segment;
    Tube(p - d * (segment * 0.08f), end, r, next, color, 10, true);
    p = end;
    r = next;
    d = glm::normalize(turn * d);
  }
  return *this;
}

Kit& Kit::Ring(Vec3 center, Vec3 axis, float major, float minor, Vec4 color, int segments,
               int sides) {
  // A torus isn't convex: the face-plane test can't describe its hole, so it is not recorded as a
  // solid.
  Place(fc::meshgen::Torus(major, minor, segments, sides), fc::TRS(center, FromUp(axis)), color,
        false);
  return *this;
}

Kit& Kit::Cube(Vec3 center, Vec3 size, Vec4 color, Quat rotation) {
  Place(fc::meshgen::Box(size), fc::TRS(center, rotation), color, true);
  return *this;
}

// Two skins facing opposite ways, fanned out from points[0], with no rim between them. The outline
// must be in order and each point visible from the first, or the triangles overlap. Fewer than
// three points, or points without area, add nothing.
Kit& Kit::Sheet(const std::vector<Vec3>& points, Vec4 color, float thickness) {
  if (points.size() < 3) return *this;
  // The fan's normal from its first triangle that has an area.
  Vec3 n(0.f);
  for (size_t i = 1; i + 1 < points.size() && glm::length(n) < 1e-9f; ++i)
    n = glm::cross(points[i] - points[0], points[i + 1] - points[0]);
  if (glm::length(n) < 1e-9f) return *this;
  n = glm::normalize(n);
  fc::Mesh m;
  for (float side : {1.f, -1.f}) {
    // Each side gets its own vertices because the normals differ.
    auto base = static_cast<uint32_t>(m.positions.size());
    for (const Vec3& p : points) {
      m.positions.push_back(p + n * (thickness * 0.5f * side));
      m.normals.push_back(n * side);
      m.uvs.push_back({0.f, 0.f});
    }
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
      // Front faces turn clockwise seen from the side the normal points to.
      Vec3 a = m.positions[base], b = m.positions[base + i], c = m.positions[base + i + 1];
      bool facesNormal = glm::dot(glm::cross(b - a, c - a), n * side) > 0.f;
      if (facesNormal)
        m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
      else
        m.indices.insert(m.indices.end(), {base, base + i + 1, base + i});
    }
  }
  Place(m, Mat4(1.f), color, false);
  return *this;
}

// Nothing is known about the mesh's shape, so it hides no other part, though its own triangles can
// still be dropped as buried.
Kit& Kit::Add(const fc::Mesh& mesh, const Mat4& transform, Vec4 color) {
  Place(mesh, transform, color, false);
  return *this;
}

// No geometry is reflected here: the callback runs twice and must multiply its own x values and
// sideways angles by `side`.
Kit& Kit::Mirrored(const std::function<void(Kit&, float side)>& part) {
  part(*this, 1.f);
  part(*this, -1.f);
  return *this;
}

namespace {
// How far inside a solid a point must be to count as buried, in model units: a face lying on
// another part's surface (within rounding) stays.
constexpr float kBuriedDepth = 1e-4f;

// A sphere around `n` points: centred on their mean, out to the farthest.
void BoundPoints(const Vec3* points, size_t n, Vec3& centre, float& radius) {
  // n must not be 0, since the mean divides by it; both callers pass only parts that have
  // triangles.
  centre = Vec3(0.f);
  for (size_t i = 0; i < n; ++i) centre += points[i];
  centre /= static_cast<float>(n);
  radius = 0.f;
  for (size_t i = 0; i < n; ++i) radius = std::max(radius, glm::length(points[i] - centre));
}
}  // namespace

// The sphere rejects distant points cheaply before the planes are tried. A plane holds its outward
// normal and, in w, its offset: for a face at x = 0.5, a point at x = 0.4 is behind it, while one
// at 0.5 lies on it and doesn't count.
bool Kit::Solid::Contains(Vec3 p) const {
  Vec3 d = p - centre;
  if (glm::dot(d, d) >= radius * radius) return false;
  for (const Vec4& plane : planes)
    if (glm::dot(Vec3(plane), p) > plane.w - kBuriedDepth) return false;
  return true;
}

void Kit::Place(const fc::Mesh& mesh, const Mat4& transform, Vec4 color, bool closedConvex) {
  builder_.Add(mesh, transform, color);
  // The running totals are this part's offsets in the merged mesh, so they must advance for every
  // part in the order the builder receives them. The -1 means no solid.
  Part part{triangles_, mesh.triangleCount(), vertices_, mesh.vertexCount(), -1};
  triangles_ += part.triangles;
  vertices_ += part.vertices;
  // A see-through part hides nothing behind its faces.
  if (closedConvex && color.a >= 1.f && part.triangles >= 4) {
    // Four triangles are the fewest that can enclose a volume. Corners are transformed first so
    // the planes share the space of the merged positions Build tests.
    Solid solid;
    std::vector<Vec3> at(mesh.positions.size());
    for (size_t i = 0; i < at.size(); ++i) at[i] = Vec3(transform * Vec4(mesh.positions[i], 1.f));
    BoundPoints(at.data(), at.size(), solid.centre, solid.radius);
    // The winding says which side is out (cross(b - a, c - a) leaves the front face). A point
    // behind every face's plane is inside the part even where rounding makes it not quite
    // convex, so the test never calls an outside point buried.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      Vec3 a = at[mesh.indices[t]], b = at[mesh.indices[t + 1]], c = at[mesh.indices[t + 2]];
      Vec3 n = glm::cross(b - a, c - a);
      float len = glm::length(n);
      if (len < 1e-12f) continue;
      // A mirroring transform reverses the winding, so the negative length turns the normal
      // outwards again.
      n /= mirrored ? -len : len;
      solid.planes.push_back(Vec4(n, glm::dot(n, a)));
    }
    part.solid = static_cast<int>(solids_.size());
    solids_.push_back(std::move(solid));
  }
  parts_.push_back(part);
}

// Tests every part against every solid but its own and leaves the kit unchanged. A triangle goes
// only when one single solid holds all three of its corners.
fc::Mesh Kit::Build(const std::string& name, bool dropBuried) const {
  fc::Mesh m = builder_.Build(name);
  if (!dropBuried || solids_.empty()) return m;
  std::vector<char> buried(m.triangleCount(), 0);
  std::vector<char> inside;
  bool any = false;
  for (const Part& part : parts_) {
    if (part.triangles == 0) continue;
    Vec3 centre;
    float radius;
    BoundPoints(&m.positions[part.firstVertex], part.vertices, centre, radius);
    for (size_t s = 0; s < solids_.size(); ++s) {
      const Solid& solid = solids_[s];
      if (static_cast<int>(s) == part.solid ||
          glm::length(solid.centre - centre) >= solid.radius + radius)
        continue;
      // Cleared for each solid: corners buried in two different solids don't prove that the
      // triangle between them is hidden.
      inside.assign(part.vertices, 0);
      bool some = false;
      for (size_t v = 0; v < part.vertices; ++v)
        some |= (inside[v] = solid.Contains(m.positions[part.firstVertex + v])) != 0;
      if (!some) continue;
      // Three corners inside a convex solid put the whole triangle inside it.
      for (size_t t = part.firstTriangle; t < part.firstTriangle + part.triangles; ++t) {
        if (buried[t]) continue;
        const uint32_t* i = &m.indices[t * 3];
        // Indices refer to the merged mesh, while `inside` counts from the part's first vertex.
        if (inside[i[0] - part.firstVertex] && inside[i[1] - part.firstVertex] &&
            inside[i[2] - part.firstVertex]) {
          buried[t] = 1;
          any = true;
        }
      }
    }
  }
  if (any) DropTriangles(m, buried);
  return m;
}

void DropTriangles(fc::Mesh& m, const std::vector<char>& drop) {
  // Keep the other triangles and the vertices they use, in their order.
  std::vector<uint32_t> remap(m.vertexCount(), UINT32_MAX);
  // Triangles beyond the end of a shorter `drop` list are kept.
  const size_t triangles = std::min(drop.size(), m.triangleCount());
  auto kept = [&](size_t t) { return t >= triangles || !drop[t]; };
  // Here 0 only marks a vertex as used; the real numbers follow below. If just vertices 0, 2 and 5
  // are used, they become 0, 1 and 2.
  for (size_t t = 0; t < m.triangleCount(); ++t)
    if (kept(t))
      for (int k = 0; k < 3; ++k) remap[m.indices[t * 3 + k]] = 0;
  uint32_t next = 0;
  for (uint32_t& r : remap)
    if (r != UINT32_MAX) r = next++;
  std::vector<uint32_t> index;
  index.reserve(m.indices.size());
  for (size_t t = 0; t < m.triangleCount(); ++t)
    if (kept(t))
      for (int k = 0; k < 3; ++k) index.push_back(remap[m.indices[t * 3 + k]]);
  auto keep = [&](auto& list) {
    // A list that doesn't have one entry per vertex, such as an empty one, is left alone.
    // Compacting in place works because `out` can't overtake v.
    if (list.size() != remap.size()) return;
    size_t out = 0;
    for (size_t v = 0; v < remap.size(); ++v)
      if (remap[v] != UINT32_MAX) list[out++] = list[v];
    list.resize(out);
  };
  keep(m.normals);
  keep(m.uvs);
  keep(m.colors);
  keep(m.positions);
  m.indices = std::move(index);
  m.MarkChanged();
}

// Removes only triangles with all three corners strictly below y. One that crosses the level stays
// whole; nothing is cut.
void DropBelow(fc::Mesh& m, float y) {
  std::vector<char> drop(m.triangleCount(), 0);
  bool any = false;
  for (size_t t = 0; t < drop.size(); ++t) {
    const uint32_t* i = &m.indices[t * 3];
    if (m.positions[i[0]].y < y && m.positions[i[1]].y < y && m.positions[i[2]].y < y) {
      drop[t] = 1;
      any = true;
    }
  }
  if (any) DropTriangles(m, drop);
}

// A repeatable value from 0 to 0.9999 in steps of 0.0001. The unsigned arithmetic wraps by design
// of the type, so the same i and salt give the same result.
float Hash01(uint32_t i, uint32_t salt) {
  uint32_t h = (i + 1u) * 2654435761u ^ (salt * 40503u + 0x9e3779b9u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h % 10000u) / 10000.f;
}

float ValueNoise(float x, float y, uint32_t salt) {
  // Floor, not a plain cast, keeps negative coordinates right: -0.5 falls in cell -1 with fraction
  // 0.5, where a cast would give cell 0.
  float fx = std::floor(x), fy = std::floor(y);
  auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  auto h = [&](int32_t a, int32_t b) {
    return Hash01(static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u,
                  salt);
  };
  // The weight flattens out at 0 and 1, so the blend has no crease where cells meet; 0.25 becomes
  // about 0.156.
  auto smooth = [](float t) { return t * t * (3.f - 2.f * t); };
  float tx = smooth(x - fx), ty = smooth(y - fy);
  float a = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * tx;
  float b = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * tx;
  return a + (b - a) * ty;
}

void Roughen(fc::Mesh& mesh, float amount, uint32_t seed) {
  if (mesh.normals.size() != mesh.positions.size()) mesh.RecalculateNormals();
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vec3& p = mesh.positions[i];
    // Quantised so copies of one point (a sphere's seam) hash alike.
    auto q = [](float v) {
      return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 1000.f)));
    };
    uint32_t key = q(p.x) * 73856093u ^ q(p.y) * 19349663u ^ q(p.z) * 83492791u;
    // Maps the hash to a shift between -amount and +amount: 0.75 with an amount of 0.1 moves the
    // point 0.05 outwards along its normal.
    float offset = (Hash01(key, seed) - 0.5f) * 2.f * amount;
    p += mesh.normals[i] * offset;
  }
  // The old normals were needed for the shift and no longer fit the moved surface.
  mesh.RecalculateNormals();
  mesh.MarkChanged();
}

// Reuses the cached mesh only while it still holds its data. Otherwise `build` runs again and the
// new mesh is added under the same path; holders of the earlier pointer keep the earlier mesh.
std::shared_ptr<fc::Mesh> CachedDrawnModel(const std::string& path,
                                           const std::function<fc::Mesh()>& build) {
  if (auto cached = fc::Resources::Load<fc::Mesh>(path); cached && !cached->dataReleased())
    return cached;
  auto mesh = std::make_shared<fc::Mesh>(build());
  mesh->keepData = false;
  fc::Resources::Add<fc::Mesh>(path, mesh);
  return mesh;
}

}  // namespace game::art
