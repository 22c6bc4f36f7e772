/*
 * Builds primitive shapes by sampling a surface over a grid or laying out corners, and merges
 * placed parts into one mesh. Positions, normals and texture coordinates are appended in step,
 * then triangles go through one helper that reads the normals to settle the winding, so vertices
 * must be in the mesh before their triangles. Colouring comes last because it fills one entry per
 * vertex present. Merging colours a copy of each part and appends it under its transform.
 */
#include "engine/render/MeshGen.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace fc {

namespace {

constexpr float kPi = glm::pi<float>();

// Adds triangle (a, b, c) turned so its front faces along the vertices' normals; degenerate
// triangles (the poles of a sphere, the tip of a cone) are dropped.
void Triangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  // The cross product's length is twice the triangle's area, so a cone's tip, where two corners
  // coincide, gives 0 and adds no indices.
  if (glm::length(n) < 1e-12f) return;
  Vec3 hint = m.normals[a] + m.normals[b] + m.normals[c];
  // Callers may pass corners in either order: swapping two of them reverses the cross product,
  // which must agree with the summed normals to face outward.
  if (glm::dot(n, hint) < 0.f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A grid of (rows + 1) × (cols + 1) vertices from a surface function: point and normal at (u, v)
// in [0, 1]². The seam column is duplicated so texture coordinates do not wrap.
template <class F>
void Grid(Mesh& m, int cols, int rows, F surface) {
  // Indices start after the vertices already there, so a grid can be added to a mesh that is not
  // empty.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= cols; ++c) {
      // Both counts must be at least 1 or this divides by zero; callers clamp them or pass fixed
      // counts. 24 columns give 25 vertices a row, with u running from 0 to exactly 1.
      float u = float(c) / float(cols), v = float(r) / float(rows);
      Vec3 p, n;
      surface(u, v, p, n);
      m.positions.push_back(p);
      // The surface function need not return a unit normal, but it must not return a zero one.
      m.normals.push_back(glm::normalize(n));
      m.uvs.push_back({u, v});
    }
  }
  uint32_t stride = static_cast<uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      uint32_t i00 = base + uint32_t(r) * stride + uint32_t(c), i10 = i00 + 1;
      uint32_t i01 = i00 + stride, i11 = i01 + 1;
      Triangle(m, i00, i10, i11);
      Triangle(m, i00, i11, i01);
    }
  }
}

// A flat disc at height y facing `up` (+1) or down (-1).
void Disc(Mesh& m, float radius, float y, float up, int segments) {
  // A zero radius has no area to cover, so a cone gets no cap at its tip.
  if (radius <= 0.f) return;
  uint32_t centre = static_cast<uint32_t>(m.positions.size());
  m.positions.push_back({0.f, y, 0.f});
  m.normals.push_back({0.f, up, 0.f});
  m.uvs.push_back({0.5f, 0.5f});
  // The first rim vertex is repeated at the end, so the last triangle's centre + 2 + s is still a
  // rim vertex. The rim is separate from a cylinder's side, which keeps the cap's normals flat and
  // the edge sharp.
  for (int s = 0; s <= segments; ++s) {
    float a = 2.f * kPi * float(s) / float(segments);
    m.positions.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
    m.normals.push_back({0.f, up, 0.f});
    m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s)
    Triangle(m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
}

Mesh Finish(Mesh m, Vec4 color, const char* name) {
  m.name = name;
  // Needs every vertex in place: one added afterwards would have no colour, breaking the
  // one-per-position rule.
  m.colors.assign(m.positions.size(), color);
  return m;
}

int AtLeast(int v, int lo) { return v < lo ? lo : v; }

}  // namespace

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  // The rightmost matrix acts first: with scale 2, no rotation and position (1, 0, 0), the point
  // (1, 0, 0) goes to (2, 0, 0) and then (3, 0, 0).
  return glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation) *
         glm::scale(Mat4(1.f), scale);
}

namespace meshgen {

Mesh Box(Vec3 size, Vec4 color) {
  Mesh m;
  // Without the absolute value, a negative size would put a face on the side opposite its normal.
  Vec3 h = glm::abs(size) * 0.5f;
  // Each face: its normal and two axes spanning it.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (auto& f : faces) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int k = 0; k < 4; ++k) {
      // The corners go round the face as (-,-), (+,-), (+,+), (-,+), so 0-1-2 and 0-2-3 split it
      // along one diagonal. Faces share no vertices, which keeps their normals flat.
      float su = (k == 1 || k == 2) ? 1.f : -1.f;
      float sv = (k >= 2) ? 1.f : -1.f;
      m.positions.push_back((f[0] + f[1] * su + f[2] * sv) * h);
      m.normals.push_back(f[0]);
      m.uvs.push_back({su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
    }
    Triangle(m, base, base + 1, base + 2);
    Triangle(m, base, base + 2, base + 3);
  }
  return Finish(std::move(m), color, "Box");
}

Mesh Plane(Vec2 size, int segX, int segZ, Vec4 color) {
  Mesh m;
  Grid(m, AtLeast(segX, 1), AtLeast(segZ, 1), [&](float u, float v, Vec3& p, Vec3& n) {
    // The second component of the size is the depth along Z, not a height.
    p = {(u - 0.5f) * size.x, 0.f, (v - 0.5f) * size.y};
    n = kUp;
  });
  return Finish(std::move(m), color, "Plane");
}

Mesh Quad(Vec2 size, Vec4 color) {
  Mesh m;
  Grid(m, 1, 1, [&](float u, float v, Vec3& p, Vec3& n) {
    p = {(u - 0.5f) * size.x, (v - 0.5f) * size.y, 0.f};
    n = {0.f, 0.f, -1.f};
  });
  return Finish(std::move(m), color, "Quad");
}

Mesh Ellipsoid(Vec3 radii, int segments, int rings, Vec4 color) {
  Mesh m;
  // The tiny minimum keeps the division by r below from dividing by zero when a radius is 0.
  Vec3 r = glm::max(glm::abs(radii), Vec3(1e-6f));
  Grid(m, AtLeast(segments, 3), AtLeast(rings, 2), [&](float u, float v, Vec3& p, Vec3& n) {
    // Latitude runs from the bottom pole at v = 0 to the top pole at v = 1.
    float lon = 2.f * kPi * u, lat = kPi * (v - 0.5f);
    Vec3 unit{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    p = unit * r;
    // The gradient of the implicit surface, so stretched spheres still shade correctly.
    n = unit / r;
    // Enormous radii shrink the gradient almost to nothing, so the plain sphere direction stands
    // in before Grid normalizes it.
    if (glm::length(n) < 1e-9f) n = unit;
  });
  return Finish(std::move(m), color, "Ellipsoid");
}

Mesh Sphere(float radius, int segments, int rings, Vec4 color) {
  Mesh m = Ellipsoid(Vec3(radius), segments, rings, color);
  m.name = "Sphere";
  return m;
}

Mesh Cylinder(float radiusBottom, float radiusTop, float height, int segments, bool caps,
              Vec4 color) {
  Mesh m;
  segments = AtLeast(segments, 3);
  float rb = std::abs(radiusBottom), rt = std::abs(radiusTop), h = std::abs(height);
  // The side's normal leans up as the radius shrinks towards the top.
  float slope = h > 1e-9f ? (rb - rt) / h : 0.f;
  Grid(m, segments, 1, [&](float u, float v, Vec3& p, Vec3& n) {
    float a = 2.f * kPi * u;
    float r = rb + (rt - rb) * v;
    p = {std::cos(a) * r, (v - 0.5f) * h, std::sin(a) * r};
    // Perpendicular to the side: for radii 1 and 0 and height 2 the slope is 0.5, and (1, 0.5) is
    // at right angles to the side's direction (-1, 2).
    n = {std::cos(a), slope, std::sin(a)};
  });
  if (caps) {
    Disc(m, rb, -h * 0.5f, -1.f, segments);
    Disc(m, rt, h * 0.5f, 1.f, segments);
  }
  return Finish(std::move(m), color, rt <= 0.f ? "Cone" : "Cylinder");
}

Mesh Cone(float radius, float height, int segments, Vec4 color) {
  return Cylinder(radius, 0.f, height, segments, true, color);
}

Mesh Capsule(float radius, float height, int segments, int rings, Vec4 color) {
  Mesh m;
  float r = std::abs(radius);
  // Too small a height gives 0 here, leaving a sphere of the given radius.
  float half = std::max(std::abs(height) * 0.5f - r, 0.f);  // half the straight part
  int hemi = AtLeast(rings / 2, 2);
  // Rows 0..hemi: the lower half-sphere; rows hemi+1..2·hemi+1: the upper one. The step between
  // rows hemi and hemi+1 is the straight side.
  int rows = 2 * hemi + 1;
  Grid(m, AtLeast(segments, 3), rows, [&](float u, float v, Vec3& p, Vec3& n) {
    // Rounding recovers the whole row number from v. With 16 rings, hemi is 8 and rows is 17: rows
    // 8 and 9 both lie at latitude 0, one at -half and the other at +half.
    int row = static_cast<int>(std::lround(v * float(rows)));
    bool upper = row > hemi;
    float t = upper ? float(row - hemi - 1) / float(hemi) : float(row) / float(hemi);
    float lat = upper ? t * kPi * 0.5f : (t - 1.f) * kPi * 0.5f;
    float lon = 2.f * kPi * u;
    Vec3 unit{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    p = unit * r + Vec3(0.f, upper ? half : -half, 0.f);
    n = unit;
  });
  return Finish(std::move(m), color, "Capsule");
}

Mesh Torus(float majorRadius, float minorRadius, int segments, int sides, Vec4 color) {
  Mesh m;
  float R = std::abs(majorRadius), r = std::abs(minorRadius);
  Grid(m, AtLeast(segments, 3), AtLeast(sides, 3), [&](float u, float v, Vec3& p, Vec3& n) {
    float a = 2.f * kPi * u, b = 2.f * kPi * v;
    Vec3 ring{std::cos(a), 0.f, std::sin(a)};
    // Already of unit length, so scaling it by the tube's radius reaches the surface from the
    // ring's centre line.
    n = ring * std::cos(b) + Vec3(0.f, std::sin(b), 0.f);
    p = ring * R + n * r;
  });
  return Finish(std::move(m), color, "Torus");
}

}  // namespace meshgen

MeshBuilder& MeshBuilder::Add(const Mesh& mesh, const Mat4& transform, Vec4 color,
                              bool replaceColor) {
  // Works on a copy, so the caller's mesh keeps its own colours.
  Mesh part = mesh;
  // A mesh without colours counts as white, and white times the colour is the colour itself, so
  // both cases share one fill.
  if (replaceColor || part.colors.empty()) {
    part.colors.assign(part.positions.size(), color);
  } else {
    for (Vec4& c : part.colors) c *= color;
  }
  mesh_.Append(part, transform);
  ++parts_;
  return *this;
}

Mesh MeshBuilder::Build(const std::string& name) const {
  // Returns a copy, so more parts can be added and another mesh built afterwards.
  Mesh m = mesh_;
  m.name = name;
  return m;
}

Mesh Merge(const std::vector<MeshPart>& parts, const std::string& name) {
  MeshBuilder b;
  for (const MeshPart& p : parts) b.Add(p);
  return b.Build(name);
}

}  // namespace fc
