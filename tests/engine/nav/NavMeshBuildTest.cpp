// Building navigation meshes from ground geometry, and what a bad build input gives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/OpenFieldCrowd.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

float PathLength(const std::vector<Vec3>& corners) {
  float sum = 0.f;
  for (size_t i = 1; i < corners.size(); ++i) sum += glm::length(corners[i] - corners[i - 1]);
  return sum;
}

TEST(NavMeshBuildTest, PlaneGivesAMeshInsetByTheAgentRadius) {
  test::TestWorld world;
  auto mesh = NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {20, 0, 20}}});
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->polygonCount(), 0);
  Bounds b = mesh->bounds();
  EXPECT_NEAR(b.min().x, -9.5f, 0.15f);
  EXPECT_NEAR(b.max().z, 9.5f, 0.15f);

  NavMeshHit hit;
  ASSERT_TRUE(mesh->SamplePosition({3, 1, -2}, 2.f, &hit));
  EXPECT_NEAR(hit.position.y, 0.f, 0.1f);
  EXPECT_NEAR(hit.position.x, 3.f, 1e-3f);
  // Off the edge: the nearest mesh point is at the inset border.
  ASSERT_TRUE(mesh->SamplePosition({10.5f, 0, 0}, 2.f, &hit));
  EXPECT_NEAR(hit.position.x, 9.5f, 0.15f);
  EXPECT_FALSE(mesh->SamplePosition({30, 0, 0}, 2.f, &hit));

  std::vector<Vec3> corners;
  ASSERT_TRUE(mesh->CalculatePath({-8, 0, -8}, {8, 0, 8}, &corners));
  EXPECT_NEAR(PathLength(corners), std::sqrt(2.f) * 16.f, 0.05f);
}

TEST(NavMeshBuildTest, ObstaclesAreWalkedAround) {
  test::TestWorld world;
  // A wall across the middle with a gap at the +x end.
  auto mesh =
      NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {20, 0, 20}}}, {{{-2, 1, 0}, {16, 2, 1}}});
  ASSERT_TRUE(mesh);
  std::vector<Vec3> corners;
  ASSERT_TRUE(mesh->CalculatePath({-4, 0, -5}, {-4, 0, 5}, &corners));
  EXPECT_GT(PathLength(corners), 20.f);  // round the end of the wall at x = 6, not 10 straight
  for (const Vec3& c : corners)
    EXPECT_FALSE(c.x < 6.f && std::abs(c.z) < 0.5f) << c.x << "," << c.z;
  NavMeshHit hit;
  ASSERT_TRUE(mesh->SamplePosition({-4, 0, 0}, 3.f, &hit));
  EXPECT_GE(std::abs(hit.position.z), 0.5f + 0.5f - 0.15f);  // wall half-depth plus agent radius
}

TEST(NavMeshBuildTest, TrianglesFacingUpAreWalkable) {
  test::TestWorld world;
  // A raised 10 x 10 square at y = 1, clockwise seen from above.
  std::vector<Vec3> v = {{-5, 1, -5}, {-5, 1, 5}, {5, 1, 5}, {5, 1, -5}};
  auto up = NavMeshBuilder::Build(v, {0, 1, 2, 0, 2, 3});
  ASSERT_TRUE(up);
  NavMeshHit hit;
  ASSERT_TRUE(up->SamplePosition({0, 0, 0}, 2.f, &hit));
  EXPECT_NEAR(hit.position.y, 1.f, 0.15f);
  // The same square wound the other way faces down: nothing to walk on.
  EXPECT_FALSE(NavMeshBuilder::Build(v, {0, 2, 1, 0, 3, 2}));
}

TEST(NavMeshBuildTest, BadInputIsLoggedAndGivesNoMesh) {
  test::TestWorld world;
  std::vector<Vec3> quad = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
  NavMeshBuildSettings badCell;
  badCell.cellSize = 0;
  NavMeshBuildSettings badPoly;
  badPoly.vertsPerPoly = 9;
  NavMeshBuildSettings hugeGrid;
  hugeGrid.cellSize = 0.001f;
  struct Case {
    const char* name;
    std::vector<Vec3> verts;
    std::vector<int> tris;
    NavMeshBuildSettings settings;
    const char* logged;
  };
  const Case cases[] = {
      {"no geometry", {}, {}, {}, "no triangles"},
      {"index count", quad, {0, 1}, {}, "multiple of 3"},
      {"index range", quad, {0, 1, 4}, {}, "out of range"},
      {"negative index", quad, {0, -1, 2}, {}, "out of range"},
      {"not finite", {{0, std::nanf(""), 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}, {}, "finite"},
      {"cell size", quad, {0, 1, 2}, badCell, "invalid build settings"},
      {"polygon size", quad, {0, 1, 2}, badPoly, "invalid build settings"},
      {"grid too large", quad, {0, 1, 2, 0, 2, 3}, hugeGrid, "raise cellSize"},
      {"narrower than the agent",
       {{-0.3f, 0, -0.3f}, {-0.3f, 0, 0.3f}, {0.3f, 0, 0.3f}},
       {0, 1, 2},
       {},
       "no walkable area"},
  };
  for (const Case& c : cases) {
    world.log().Clear();
    EXPECT_FALSE(NavMeshBuilder::Build(c.verts, c.tris, c.settings)) << c.name;
    EXPECT_TRUE(world.log().Contains(c.logged)) << c.name;
  }
}

// Which meshes are one open region: flat, convex and whole. Only those are walked by the light
// crowd, whose paths are straight lines.
TEST(NavMeshBuildTest, OnlyAFlatConvexWholeMeshIsAnOpenRegion) {
  test::TestWorld world;
  struct Case {
    const char* what;
    std::vector<NavMeshBox> ground, obstacles;
    bool open;
  };
  const std::vector<Case> cases = {
      {"a plane", {{{0, 0, 0}, {20, 0, 20}}}, {}, true},
      {"a raised box top", {{{3, 0.5f, -2}, {6, 1, 10}}}, {}, true},
      {"a plane with a post", {{{0, 0, 0}, {20, 0, 20}}}, {{{0, 1, 0}, {2, 2, 2}}}, false},
      {"a wall cut across to the edge",
       {{{0, 0, 0}, {20, 0, 20}}},
       {{{-4, 1, 0}, {14, 2, 1}}},
       false},
      {"an L", {{{0, 0, 0}, {20, 0, 4}}, {{-8, 0, 8}, {4, 0, 12}}}, {}, false},
      {"two islands", {{{-6, 0, 0}, {6, 0, 6}}, {{6, 0, 0}, {6, 0, 6}}}, {}, false},
      {"a step", {{{-4, 0, 0}, {8, 0, 8}}, {{4, 0.2f, 0}, {8, 0.4f, 8}}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto mesh = NavMeshBuilder::BuildFromBoxes(c.ground, c.obstacles);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(OpenRegion::Of(*mesh).has_value(), c.open);
  }

  // The plane's region is its inset rectangle; points off it come back to its border.
  auto region = OpenRegion::Of(*NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {20, 0, 20}}}));
  ASSERT_TRUE(region);
  EXPECT_EQ(region->corners.size(), 4u);
  EXPECT_NEAR(region->height, 0.f, 0.1f);
  struct Point {
    glm::vec2 p, nearest;
  };
  for (const Point& q : {Point{{3, -2}, {3, -2}}, Point{{12, 1}, {9.5f, 1}},
                         Point{{-1, -30}, {-1, -9.5f}}, Point{{20, 20}, {9.5f, 9.5f}}}) {
    glm::vec2 got = region->Nearest(q.p);
    EXPECT_NEAR(got.x, q.nearest.x, 0.15f) << q.p.x << "," << q.p.y;
    EXPECT_NEAR(got.y, q.nearest.y, 0.15f) << q.p.x << "," << q.p.y;
  }
}

// A level builds the same ground each time it loads: with a cache, the same input again gives
// an equal mesh of its own, and any change to the input (ground, obstacles, settings) a mesh made
// for it.
TEST(NavMeshBuildTest, TheSameInputGivesAnEqualMeshOfItsOwnAndAChangedOneItsOwnMesh) {
  test::TestWorld world;
  NavMeshBuildCache cache;
  const std::vector<NavMeshBox> plane = {{{0, 0, 0}, {20, 0, 20}}};
  const std::vector<NavMeshBox> post = {{{0, 1, 0}, {2, 2, 2}}};
  NavMeshBuildSettings wide;
  wide.agentRadius = 1.f;
  auto first = NavMeshBuilder::BuildFromBoxes(plane, {}, {}, &cache);
  ASSERT_TRUE(first);
  auto pathOf = [](const NavMesh& mesh) {
    std::vector<Vec3> corners;
    EXPECT_TRUE(mesh.CalculatePath({-8, 0, -8}, {8, 0, 8}, &corners));
    return corners;
  };
  const std::vector<Vec3> firstPath = pathOf(*first);
  const Bounds firstBounds = first->bounds();
  const int firstPolygons = first->polygonCount();

  auto again = NavMeshBuilder::BuildFromBoxes(plane, {}, {}, &cache);
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), first.get());
  EXPECT_NE(again->detour(), first->detour());
  first.reset();  // the other stands on its own
  EXPECT_EQ(again->polygonCount(), firstPolygons);
  EXPECT_EQ(again->bounds().center, firstBounds.center);
  EXPECT_EQ(again->bounds().extents, firstBounds.extents);
  EXPECT_EQ(pathOf(*again), firstPath);

  struct Case {
    const char* what;
    std::shared_ptr<NavMesh> mesh;
  };
  const Case changed[] = {
      {"with a post", NavMeshBuilder::BuildFromBoxes(plane, post, {}, &cache)},
      {"for a wider agent", NavMeshBuilder::BuildFromBoxes(plane, {}, wide, &cache)},
      {"on a larger plane",
       NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {24, 0, 20}}}, {}, {}, &cache)},
  };
  for (const Case& c : changed) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.mesh);
    EXPECT_TRUE(c.mesh->polygonCount() != firstPolygons ||
                c.mesh->bounds().center != firstBounds.center ||
                c.mesh->bounds().extents != firstBounds.extents || pathOf(*c.mesh) != firstPath);
  }
  // The post is walked around; the unchanged plane again goes straight.
  EXPECT_FALSE(OpenRegion::Of(*changed[0].mesh));
  EXPECT_TRUE(OpenRegion::Of(*NavMeshBuilder::BuildFromBoxes(plane, {}, {}, &cache)));
}

// A point inside comes back as it is, to the bit, however near the border; a point outside comes
// back on the border, also where it lies within the region's bounding box.
TEST(NavMeshBuildTest, NearestKeepsInsidePointsAndBringsOthersToTheBorder) {
  auto field = OpenRegion::Of(*NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {20, 0, 20}}}));
  ASSERT_TRUE(field);
  glm::vec2 lo = field->corners[0], hi = lo;  // the inset rectangle
  for (glm::vec2 c : field->corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  OpenRegion triangle;
  triangle.corners = {{0, 0}, {10, 0}, {0, 10}};
  triangle.FindInnerBox();
  struct Case {
    const char* what;
    const OpenRegion& region;
    glm::vec2 p, nearest;
  };
  const glm::vec2 in{std::nextafter(hi.x, 0.f), std::nextafter(lo.y, 0.f)};
  const Case cases[] = {
      {"the field's middle", *field, {0.25f, -3.f}, {0.25f, -3.f}},
      {"just inside the field's edge", *field, {in.x, 1.f}, {in.x, 1.f}},
      {"just inside the field's corner", *field, in, in},
      {"outside the field", *field, {30.f, 2.f}, {hi.x, 2.f}},
      {"inside the triangle", triangle, {1.f, 1.f}, {1.f, 1.f}},
      {"by the triangle's long side", triangle, {4.999f, 4.999f}, {4.999f, 4.999f}},
      {"outside the triangle, in its bounding box", triangle, {6.f, 6.f}, {5.f, 5.f}},
      {"below the triangle", triangle, {3.f, -2.f}, {3.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glm::vec2 got = c.region.Nearest(c.p);
    EXPECT_NEAR(got.x, c.nearest.x, 1e-4f);
    EXPECT_NEAR(got.y, c.nearest.y, 1e-4f);
    if (c.p == c.nearest) {
      EXPECT_EQ(got, c.p);
    }
  }
}

}  // namespace
}  // namespace fc
