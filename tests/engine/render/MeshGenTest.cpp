// The primitive shapes and merged models: consistent attributes, outward normals, front faces
// agreeing with them, the sizes asked for; merging keeps each part's colour and placement.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/MeshGen.h"

namespace fc::test {
namespace {

struct ShapeCase {
  // Also used as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // A function rather than a mesh, so the shape is built inside the test that checks it.
  std::function<Mesh()> make;
  Vec3 size;           // expected bounds size
  // Turned off for the torus and the plane, which skip the check against the centre.
  bool convex = true;  // normals point away from the centre
};

// GoogleTest finds this by its name and argument type, and prints the shape's name in failures
// instead of the struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, AreValidClosedAndFaceOutwards) {
  const ShapeCase& c = GetParam();
  Mesh m = c.make();
  std::string why;
  // Stops here on failure, because the loops below index the vertex arrays without checking.
  ASSERT_TRUE(m.Validate(&why)) << why;
  ASSERT_GT(m.triangleCount(), 0u);
  EXPECT_EQ(m.normals.size(), m.vertexCount());
  EXPECT_EQ(m.uvs.size(), m.vertexCount());
  EXPECT_EQ(m.colors.size(), m.vertexCount());

  MeshBounds b = m.bounds();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.size()[k], c.size[k], 1e-3f) << "axis " << k;
  // The centre check further down measures from the origin, so it depends on the shape being
  // centred there.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.center()[k], 0.f, 1e-3f) << "centred, axis " << k;

  for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], p1 = m.positions[m.indices[t + 1]],
         p2 = m.positions[m.indices[t + 2]];
    // The length of this cross product is twice the triangle's area, so zero means that corners
    // coincide or lie on one line, as a badly closed pole would give.
    Vec3 face = glm::cross(p1 - a, p2 - a);
    ASSERT_GT(glm::length(face), 0.f) << "degenerate triangle " << t / 3;
    // Left as a sum, since only the sign of the dot product matters. Using all three corners suits
    // curved shapes, whose normals differ from corner to corner.
    Vec3 avgNormal =
        m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    // Front faces (clockwise seen from outside) agree with the normals.
    EXPECT_GT(glm::dot(face, avgNormal), 0.f) << "triangle " << t / 3 << " is inside out";
    if (c.convex) {
      // For a centred convex shape the centroid, taken as a direction from the origin, points
      // outwards. On the inner side of a torus the outward normal points back towards the middle,
      // so the rule fails there.
      Vec3 centroid = (a + p1 + p2) / 3.f;
      EXPECT_GT(glm::dot(face, centroid), -1e-5f) << "triangle " << t / 3 << " faces the centre";
    }
  }
}

// The expected sizes follow from the arguments. Cylinder takes two radii and a height, and the
// larger radius sets the width: 1 and 0.25 give 2. The torus reaches 1 + 0.25 from its axis, hence
// 2.5 across and 0.5 high. A capsule's length includes its caps, so 2 stays 2, while 0.4 with
// radius 0.5 grows to the 1 that the two caps need.
INSTANTIATE_TEST_SUITE_P(
    Primitives, Shapes,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                    // Box takes full side lengths, which are therefore its bounds.
                    return meshgen::Box({2.f, 1.f, 0.5f});
                  },
                  {2.f, 1.f, 0.5f}},
        ShapeCase{"Sphere", [] { return meshgen::Sphere(0.5f, 16, 12); }, {1.f, 1.f, 1.f}},
        ShapeCase{"Ellipsoid",
                  [] {
                    // Ellipsoid takes radii, so the expected bounds are twice these numbers.
                    return meshgen::Ellipsoid({1.f, 0.5f, 0.25f}, 20, 10);
                  },
                  {2.f, 1.f, 0.5f}},
        ShapeCase{
            "Cylinder", [] { return meshgen::Cylinder(0.5f, 0.5f, 2.f, 12); }, {1.f, 2.f, 1.f}},
        ShapeCase{
            "Frustum", [] { return meshgen::Cylinder(1.f, 0.25f, 1.f, 12); }, {2.f, 1.f, 2.f}},
        ShapeCase{"Cone", [] { return meshgen::Cone(0.5f, 1.f, 12); }, {1.f, 1.f, 1.f}},
        ShapeCase{"Capsule", [] { return meshgen::Capsule(0.25f, 2.f, 12, 8); }, {0.5f, 2.f, 0.5f}},
        // Shorter than its two caps: the straight part vanishes, never turns negative.
        ShapeCase{
            "ShortCapsule", [] { return meshgen::Capsule(0.5f, 0.4f, 12, 8); }, {1.f, 1.f, 1.f}},
        ShapeCase{
            "Torus", [] { return meshgen::Torus(1.f, 0.25f, 16, 8); }, {2.5f, 0.5f, 2.5f}, false},
        ShapeCase{"Plane",
                  [] {
                    // The two lengths run along X and Z; the bounds have no height.
                    return meshgen::Plane({4.f, 2.f}, 3, 2);
                  },
                  {4.f, 0.f, 2.f},
                  false}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST(MeshGen, PlaneFacesUpAndQuadFacesTheCamera) {
  Mesh plane = meshgen::Plane({1.f, 1.f});
  for (const Vec3& n : plane.normals) EXPECT_EQ(n, kUp);
  Mesh quad = meshgen::Quad({1.f, 2.f});
  ASSERT_EQ(quad.triangleCount(), 2u);
  for (size_t t = 0; t < quad.indices.size(); t += 3) {
    Vec3 a = quad.positions[quad.indices[t]];
    Vec3 face = glm::cross(quad.positions[quad.indices[t + 1]] - a,
                           quad.positions[quad.indices[t + 2]] - a);
    // Same winding rule as above: the cross product points out of the front face.
    EXPECT_LT(face.z, 0.f);  // towards a camera looking along +Z
  }
}

TEST(MeshGen, ColourGoesOnEveryVertex) {
  Vec4 red{1.f, 0.f, 0.f, 1.f};
  Mesh m = meshgen::Sphere(1.f, 8, 6, red);
  for (const Vec4& c : m.colors) EXPECT_EQ(c, red);
}

TEST(MeshGen, MergedPartsKeepTheirColourPlacementAndWinding) {
  Vec4 body{0.2f, 0.8f, 0.3f, 1.f}, eye{1.f, 1.f, 1.f, 1.f};
  Mesh box = meshgen::Box(Vec3(1.f));
  MeshBuilder b;
  b.Add(box, TRS({0.f, 1.f, 0.f}), body);
  // Mirrored along X, as a builder makes the left eye from the right one.
  b.Add(box, TRS({2.f, 0.f, 0.f}, QuatIdentity(), {-0.5f, 0.5f, 0.5f}), eye);
  Mesh m = b.Build("critter");
  EXPECT_EQ(m.name, "critter");
  EXPECT_EQ(b.partCount(), 2u);
  // Parts are put side by side without joining equal vertices, so the counts simply add up.
  ASSERT_EQ(m.vertexCount(), 2 * box.vertexCount());
  ASSERT_EQ(m.indices.size(), 2 * box.indices.size());
  ASSERT_TRUE(m.Validate());
  // Vertices keep the order of the Add calls: the first box's come first, then the mirrored one's.
  for (size_t i = 0; i < box.vertexCount(); ++i) EXPECT_EQ(m.colors[i], body);
  for (size_t i = box.vertexCount(); i < m.vertexCount(); ++i) EXPECT_EQ(m.colors[i], eye);
  // The first unit box sits at y = 1 and spans 0.5 to 1.5. The second is half as large at x = 2,
  // so it spans -0.25 to 0.25 in y and 1.75 to 2.25 in x.
  MeshBounds bounds = m.bounds();
  EXPECT_NEAR(bounds.min.y, -0.25f, 1e-5f);
  EXPECT_NEAR(bounds.max.y, 1.5f, 1e-5f);
  EXPECT_NEAR(bounds.max.x, 2.25f, 1e-5f);
  // The mirrored part still faces outwards: its corners were swapped.
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]];
    Vec3 face = glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
    // The mirror scale has a negative determinant (-0.5 * 0.5 * 0.5), which turns the winding
    // round. Without the corner swap these products would be negative for the second box.
    EXPECT_GT(glm::dot(face, m.normals[m.indices[t]]), 0.f) << "triangle " << t / 3;
  }
}

TEST(MeshGen, MultiplyingKeepsVertexColours) {
  Mesh part = meshgen::Box(Vec3(1.f), {1.f, 0.5f, 0.5f, 1.f});
  // The false flag makes the part's colour multiply the vertex colours instead of replacing them:
  // {0.5, 1, 1} times {1, 0.5, 0.5} gives 0.5 in each. These values are exact in binary, so plain
  // equality works.
  Mesh m = Merge({{part, Mat4(1.f), {0.5f, 1.f, 1.f, 1.f}, false}});
  for (const Vec4& c : m.colors) EXPECT_EQ(c, Vec4(0.5f, 0.5f, 0.5f, 1.f));
}

TEST(MeshGen, AppendFillsMissingAttributes) {
  // Only positions and indices are set, while the box it joins has every attribute.
  Mesh bare;
  bare.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  bare.indices = {0, 1, 2};
  Mesh m = meshgen::Box(Vec3(1.f));
  m.Append(bare);
  EXPECT_TRUE(m.Validate());
  // The last vertex came from the bare mesh, so white is the colour filled in.
  EXPECT_EQ(m.colors.back(), Vec4(1.f));
  EXPECT_EQ(m.uvs.size(), m.vertexCount());
}

TEST(Mesh, ValidateNamesTheFault) {
  struct Case {
    const char* name;
    // Breaks one thing in a fresh box, so the message can only be about that fault.
    std::function<void(Mesh&)> spoil;
    // Only a part of the message is compared, which leaves the rest of the wording free to change.
    const char* fragment;
  } cases[] = {
      {"index out of range", [](Mesh& m) { m.indices.back() = 999; }, "out of range"},
      {"ragged indices", [](Mesh& m) { m.indices.pop_back(); }, "multiple of 3"},
      {"short normals", [](Mesh& m) { m.normals.pop_back(); }, "normals"},
      {"short uvs", [](Mesh& m) { m.uvs.pop_back(); }, "uvs"},
      {"short colours", [](Mesh& m) { m.colors.pop_back(); }, "colours"},
  };
  for (const Case& c : cases) {
    Mesh m = meshgen::Box(Vec3(1.f));
    c.spoil(m);
    std::string why;
    EXPECT_FALSE(m.Validate(&why)) << c.name;
    EXPECT_NE(why.find(c.fragment), std::string::npos) << c.name << ": " << why;
  }
}

TEST(Mesh, CopiesGetTheirOwnIdAndEditsBumpTheVersion) {
  Mesh a = meshgen::Box(Vec3(1.f));
  Mesh b = a;
  // A shared id would let a cache keyed by id mix up the two meshes.
  EXPECT_NE(a.id(), b.id());
  uint64_t v = b.version();
  b.SetColor(Vec4(0.f));
  EXPECT_GT(b.version(), v);

  // A move hands the data over under a new id, and what is left is empty and changed, so a
  // cache holding either one's GPU copy never draws stale data.
  const size_t vertices = a.vertexCount(), triangles = a.triangleCount();
  // Read before the move, since the moved-from mesh must end up with a higher version than this.
  const uint64_t leftVersion = a.version();
  Mesh c = std::move(a);
  EXPECT_NE(c.id(), a.id());
  EXPECT_EQ(c.vertexCount(), vertices);
  EXPECT_EQ(c.triangleCount(), triangles);
  EXPECT_TRUE(c.Validate());
  EXPECT_EQ(a.vertexCount(), 0u);
  EXPECT_EQ(a.triangleCount(), 0u);
  EXPECT_GT(a.version(), leftVersion);
  const uint64_t before = b.version();
  // b already held a box of its own. Its version must pass its own earlier value, or a renderer
  // that had uploaded b would keep drawing the old arrays.
  b = std::move(c);
  EXPECT_EQ(b.vertexCount(), vertices);
  EXPECT_GT(b.version(), before);
  EXPECT_EQ(c.vertexCount(), 0u);
}

TEST(Mesh, RecalculatedNormalsPointOutOfAFlatTriangleFan) {
  Mesh m;
  // Two clockwise triangles (seen from above) of a flat square: normals must point up.
  m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  m.indices = {0, 1, 2, 0, 2, 3};
  // For the first triangle the edges from corner 0 are (0, 0, 1) and (1, 0, 1), whose cross
  // product is (0, 1, 0). The second gives the same, so the corners they share average to straight
  // up.
  m.RecalculateNormals();
  for (const Vec3& n : m.normals) {
    EXPECT_NEAR(n.y, 1.f, 1e-6f);
  }
}

}  // namespace
}  // namespace fc::test
