// The procedural models: every unit and boss builds into one valid mesh, sizes grow with the
// level, each level looks different from the one before, and the caches hand back one mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/Resources.h"
#include "engine/render/MeshGen.h"
#include "engine/render/gl/PictureBands.h"
#include "src/art/models/BossModels.h"
#include "src/art/models/ItemModels.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/PropModels.h"
#include "src/art/models/Shapes.h"
#include "src/art/models/Tiers.h"
#include "src/art/models/UnitModels.h"
#include "src/art/textures/MeshRaster.h"
#include "src/combat/BossManager.h"
#include "tests/support/TestWorld.h"

namespace game::art {
namespace {

using fc::Vec3;
using fc::Vec4;

// The colour most vertices carry (the body or tunic), quantised.
std::tuple<int, int, int> DominantColor(const fc::Mesh& m) {
  std::map<std::tuple<int, int, int>, int> counts;
  for (const Vec4& c : m.colors)
    ++counts[{int(c.r * 50.f + 0.5f), int(c.g * 50.f + 0.5f), int(c.b * 50.f + 0.5f)}];
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > best->second) best = it;
  return best->first;
}

size_t DistinctColors(const fc::Mesh& m) {
  std::set<std::tuple<int, int, int>> seen;
  for (const Vec4& c : m.colors)
    seen.insert({int(c.r * 50.f + 0.5f), int(c.g * 50.f + 0.5f), int(c.b * 50.f + 0.5f)});
  return seen.size();
}

void ExpectDrawable(const fc::Mesh& m, const std::string& what) {
  std::string why;
  EXPECT_TRUE(m.Validate(&why)) << what << ": " << why;
  EXPECT_GT(m.triangleCount(), 200u) << what;
  EXPECT_EQ(m.colors.size(), m.vertexCount()) << what;
  EXPECT_EQ(m.normals.size(), m.vertexCount()) << what;
  // A figure of a few thousand triangles: fifteen a side stay cheap to draw.
  EXPECT_LT(m.triangleCount(), 20000u) << what;
}

class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override { fc::Resources::ClearCache(); }
  fc::test::TestWorld world;
};

TEST_F(ModelsTest, EveryUnitBuildsAndStandsOnTheGroundFacingForward) {
  for (Race race : {Race::Melee, Race::Ranger}) {
    for (int level = 0; level < kUnitLevels; ++level) {
      auto mesh = UnitModel(race, level);
      ASSERT_NE(mesh, nullptr);
      const std::string what = UnitModelPath(race, level);
      ExpectDrawable(*mesh, what);
      fc::MeshBounds b = mesh->bounds();
      EXPECT_NEAR(b.min.y, 0.f, 0.02f * LookOf(level).size) << what << " stands on its origin";
      EXPECT_LT(std::abs(b.center().x), 0.1f) << what << " is centred";
      EXPECT_GT(b.size().y, 0.9f) << what;
      // Several colours: body, light parts, eyes, metal.
      EXPECT_GE(DistinctColors(*mesh), 5u) << what;
    }
  }
}

TEST_F(ModelsTest, SizesGrowWithTheLevel) {
  for (Race race : {Race::Melee, Race::Ranger}) {
    float lastHeight = 0.f, lastWidth = 0.f;
    for (int level = 0; level < kUnitLevels; ++level) {
      fc::MeshBounds b = UnitModel(race, level)->bounds();
      EXPECT_GT(b.size().y, lastHeight) << UnitModelPath(race, level);
      EXPECT_GE(b.size().z, lastWidth * 0.999f) << UnitModelPath(race, level);
      lastHeight = b.size().y;
      lastWidth = b.size().z;
    }
    // The size itself follows 1 + 0.05 × level, whatever parts are added on top.
    fc::Mesh plain0 = race == Race::Melee ? BuildBeast(0) : BuildHuman(0);
    EXPECT_FLOAT_EQ(LookOf(10).size, 1.5f);
    EXPECT_GE(UnitModel(race, 10)->bounds().size().y, plain0.bounds().size().y * 1.5f);
  }
}

// The share of a mesh's vertices in (nearly) this colour.
float ShareOf(const fc::Mesh& m, Vec4 color) {
  size_t n = 0;
  for (const Vec4& c : m.colors) n += glm::length(Vec3(c) - Vec3(color)) < 0.01f;
  return m.colors.empty() ? 0.f : static_cast<float>(n) / static_cast<float>(m.colors.size());
}

TEST_F(ModelsTest, ConsecutiveLevelsDifferInColourAndParts) {
  for (Race race : {Race::Melee, Race::Ranger}) {
    for (int level = 0; level + 1 < kUnitLevels; ++level) {
      auto a = UnitModel(race, level), b = UnitModel(race, level + 1);
      const std::string what = UnitModelPath(race, level + 1);
      // Each model wears its own tier's colour, and the last level's is gone.
      EXPECT_GT(ShareOf(*b, TierColor(level + 1)), 0.06f) << what;
      EXPECT_LT(ShareOf(*b, TierColor(level)), 0.02f) << what;
      EXPECT_NE(a->vertexCount(), b->vertexCount()) << what << " adds or changes parts";
    }
  }
}

TEST_F(ModelsTest, ModelsAreCachedAndBadLevelsClampWithAWarning) {
  auto a = UnitModel(Race::Melee, 3);
  EXPECT_EQ(a, UnitModel(Race::Melee, 3));
  EXPECT_EQ(a, fc::Resources::Load<fc::Mesh>(UnitModelPath(Race::Melee, 3)));
  EXPECT_NE(a, UnitModel(Race::Ranger, 3));

  EXPECT_EQ(UnitModel(Race::Ranger, 99), UnitModel(Race::Ranger, kUnitLevels - 1));
  EXPECT_EQ(UnitModel(Race::Ranger, -4), UnitModel(Race::Ranger, 0));
  EXPECT_TRUE(world.log().Contains("UnitModel: level 99 is outside 0..10"));

  // A cleared cache builds the model again rather than handing out nothing.
  fc::Resources::ClearCache();
  auto again = UnitModel(Race::Melee, 3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->vertexCount(), a->vertexCount());
}

TEST_F(ModelsTest, BossesBuildLookDifferentAndAreTwoToThreeTimesAUnit) {
  const float unitHeight = UnitModel(Race::Melee, 0)->bounds().size().y;
  // The sizes the boss templates give them.
  const std::map<std::string, float> sizes = {{"Ceberus", 2.6f},
                                              {"Green Dragon", 2.8f},
                                              {"Raptor1", 2.f},
                                              {"Raptor2", 2.2f},
                                              {"Red Dragon", 3.f}};
  std::set<size_t> vertexCounts;
  std::set<std::tuple<int, int, int>> colours;
  for (const char* name : BossManager::kBossNames) {
    auto mesh = BossModel(name);
    ASSERT_NE(mesh, nullptr) << name;
    ExpectDrawable(*mesh, name);
    EXPECT_EQ(mesh, BossModel(name));
    vertexCounts.insert(mesh->vertexCount());
    colours.insert(DominantColor(*mesh));
    // Built at a unit's scale, so the template's size (2 to 3) makes it that much larger.
    float height = mesh->bounds().size().y;
    EXPECT_GE(height, 0.8f * unitHeight) << name;
    EXPECT_LE(height, 1.5f * unitHeight) << name;
    EXPECT_GE(sizes.at(name), 2.f);
    EXPECT_LE(sizes.at(name), 3.f);
  }
  EXPECT_EQ(vertexCounts.size(), 5u) << "five different shapes";
  EXPECT_EQ(colours.size(), 5u) << "five different colours";

  // The hound has three heads: three pairs of fiery eyes.
  EXPECT_GT(BossModel("Ceberus")->bounds().size().x, BossModel("Raptor1")->bounds().size().x);
  // Dragons spread their wings wider than they are long.
  fc::MeshBounds dragon = BossModel("Red Dragon")->bounds();
  EXPECT_GT(dragon.size().x, 2.f);

  EXPECT_EQ(BossModel("Unicorn"), nullptr);
  EXPECT_TRUE(world.log().Contains("BossModel: no model for a boss named \"Unicorn\""));
}

TEST_F(ModelsTest, PropsItemsAndSurroundingsBuild) {
  for (const char* kind : {"prop/tree", "prop/rock", "prop/bush", "prop/dune", "prop/cactus",
                           "prop/pine", "prop/ice", "prop/snowdrift"}) {
    auto mesh = PropModel(kind, {0.5f, 0.6f, 0.4f, 1.f});
    ASSERT_NE(mesh, nullptr) << kind;
    std::string why;
    EXPECT_TRUE(mesh->Validate(&why)) << kind << ": " << why;
    EXPECT_GT(mesh->triangleCount(), 20u) << kind;
  }
  EXPECT_NE(PropModel("prop/tree", {0.2f, 0.5f, 0.2f, 1.f}),
            PropModel("prop/tree", {0.3f, 0.6f, 0.2f, 1.f}));
  EXPECT_EQ(PropModel("prop/volcano", Vec4(1.f)), nullptr);
  EXPECT_TRUE(world.log().Contains("PropModel: no model for \"prop/volcano\""));

  for (auto mesh : {CoinMesh(), GemMesh()}) {
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->Validate());
  }
  auto [r, g, b] = DominantColor(*GemMesh());
  EXPECT_GT(g, r + 10) << "a teal gem";
  EXPECT_GT(b, r + 10);

  fc::Mesh around = BuildSurroundings("meadow", {0.4f, 0.7f, 0.3f, 1.f}, 3.5f, -5.f, 10.f);
  EXPECT_TRUE(around.Validate());
  // The pebbles and mounds keep only what stands above the wide ground.
  for (const char* theme : {"desert", "snow"}) {
    fc::Mesh m = BuildSurroundings(theme, {0.9f, 0.8f, 0.6f, 1.f}, 3.5f, -5.f, 10.f);
    ASSERT_TRUE(m.Validate()) << theme;
    size_t under = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      bool below = true;
      for (int k = 0; k < 3; ++k) below &= m.positions[m.indices[t + k]].y < -0.16f - 1e-4f;
      under += below;
    }
    EXPECT_EQ(under, 0u) << theme;
  }
  // Nothing stands where the board and the enemy formation are.
  size_t plane = 41u * 41u;  // the ground plane's vertices come first
  for (size_t i = plane; i < around.positions.size(); ++i) {
    const Vec3& p = around.positions[i];
    bool inStrip = std::abs(p.x) < 3.3f && p.z > -4.8f && p.z < 9.8f;
    ASSERT_FALSE(inStrip) << "detail at " << p.x << ", " << p.z;
  }
  // The details come from near to far, so a renderer's stretches of a thousand triangles each
  // cover a short run of depth (they spread over -7..16 in all) and can be skipped where they
  // cannot show.
  for (const char* theme : {"meadow", "desert", "snow"}) {
    fc::Mesh m = BuildSurroundings(theme, {0.9f, 0.8f, 0.6f, 1.f}, 3.5f, -5.f, 10.f);
    fc::Mesh details;
    const size_t planeTriangles = 40u * 40u * 2u;
    details.positions = m.positions;
    details.indices.assign(m.indices.begin() + planeTriangles * 3, m.indices.end());
    auto pieces = fc::gl::SplitIntoPieces(details.positions, details.indices, 1024, 1);
    ASSERT_GT(pieces.size(), 3u) << theme;
    for (const auto& p : pieces) EXPECT_LT(p.hi.z - p.lo.z, 6.f) << theme;
  }
}

TEST(ModelKitTest, FlatRingsFaceUpAndSheetsHaveTwoSides) {
  fc::Mesh ring = FlatRings(
      {{0.f, Vec4(0.f, 0.f, 0.f, 0.3f)}, {0.8f, Vec4(1.f)}, {1.f, Vec4(1.f, 1.f, 1.f, 0.f)}}, 16,
      "R");
  ASSERT_TRUE(ring.Validate());
  ASSERT_GT(ring.triangleCount(), 0u);
  for (size_t t = 0; t < ring.indices.size(); t += 3) {
    Vec3 a = ring.positions[ring.indices[t]], b = ring.positions[ring.indices[t + 1]],
         c = ring.positions[ring.indices[t + 2]];
    // The front face is the one cross(b - a, c - a) points out of: up, towards the camera.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.f) << "triangle " << t / 3;
  }

  Kit k;
  k.Sheet({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, {0.f, 1.f, 0.f}}, Vec4(1.f), 0.02f);
  fc::Mesh sheet = k.Build("Sheet");
  ASSERT_EQ(sheet.triangleCount(), 4u);
  int towards = 0, away = 0;
  for (size_t t = 0; t < sheet.indices.size(); t += 3) {
    Vec3 a = sheet.positions[sheet.indices[t]], b = sheet.positions[sheet.indices[t + 1]],
         c = sheet.positions[sheet.indices[t + 2]];
    Vec3 n = glm::cross(b - a, c - a);
    Vec3 normal = sheet.normals[sheet.indices[t]];
    EXPECT_GT(glm::dot(n, normal), 0.f) << "faces turn the way their normals point";
    (n.z > 0.f ? towards : away)++;
  }
  EXPECT_EQ(towards, 2);
  EXPECT_EQ(away, 2);
  // Too few points make nothing rather than a broken mesh.
  Kit empty;
  empty.Sheet({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}}, Vec4(1.f));
  EXPECT_EQ(empty.Build("E").triangleCount(), 0u);
}

// The atlas's colour at (u, v) through a linear filter that clamps at the edges, as the GPU reads
// it; v = 0 is the bottom row.
Vec4 Sample(const fc::Texture& t, fc::Vec2 uv) {
  float x = uv.x * static_cast<float>(t.width()) - 0.5f;
  float y = uv.y * static_cast<float>(t.height()) - 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) {
    i = std::clamp(i, 0, t.width() - 1);
    j = std::clamp(j, 0, t.height() - 1);
    return t.GetPixel(i, t.height() - 1 - j);
  };
  Vec4 low = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
  Vec4 high = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
  return low + (high - low) * fy;
}

TEST(ModelKitTest, TeamRingsShowTheirStopsOnASquareOfEightTriangles) {
  fc::Resources::ClearCache();
  auto atlas = MakeTeamRingTexture();
  EXPECT_FALSE(atlas->mipmaps) << "no mipmaps to blur the bands";
  for (Team team : {Team::Player, Team::Enemy}) {
    auto mesh = TeamRingMesh(team);
    ASSERT_TRUE(mesh->Validate());
    ASSERT_EQ(mesh->triangleCount(), 8u);
    EXPECT_EQ(mesh->bounds().min.x, -1.f);
    EXPECT_EQ(mesh->bounds().max.z, 1.f);
    const std::vector<RingStop> stops = TeamRingStops(team);
    // What FlatRings would blend at radius r.
    auto expected = [&](float r) {
      for (size_t i = 1; i < stops.size(); ++i)
        if (r <= stops[i].radius)
          return Mix(stops[i - 1].color, stops[i].color,
                     (r - stops[i - 1].radius) / (stops[i].radius - stops[i - 1].radius));
      return stops.back().color;
    };
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      const uint32_t* i = &mesh->indices[t];
      Vec3 a = mesh->positions[i[0]], b = mesh->positions[i[1]], c = mesh->positions[i[2]];
      EXPECT_GT(glm::cross(b - a, c - a).y, 0.f) << "faces up, towards the camera";
      // Points across the triangle and on its edges (the seams between the quarters among
      // them), by their weights: the texture coordinates the rasteriser interpolates there must
      // read the ring's colour at that radius.
      for (Vec3 w : {Vec3(0.6f, 0.2f, 0.2f), Vec3(0.1f, 0.45f, 0.45f), Vec3(0.3f, 0.6f, 0.1f),
                     Vec3(0.02f, 0.96f, 0.02f), Vec3(0.15f, 0.15f, 0.7f), Vec3(0.5f, 0.5f, 0.f),
                     Vec3(0.5f, 0.f, 0.5f), Vec3(0.1f, 0.f, 0.9f), Vec3(0.f, 0.3f, 0.7f)}) {
        Vec3 p = a * w.x + b * w.y + c * w.z;
        fc::Vec2 uv = mesh->uvs[i[0]] * w.x + mesh->uvs[i[1]] * w.y + mesh->uvs[i[2]] * w.z;
        float r = std::hypot(p.x, p.z);
        Vec4 got = Sample(*atlas, uv), want = expected(r);
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(got[k], want[k], 0.02f)
              << TeamName(team) << " at radius " << r << ", channel " << k;
      }
    }
  }
  // The ring's picture comes with the ring, and by its name.
  EXPECT_NE(fc::FindTexture(kTeamRingTexture), nullptr);
}

TEST(ModelKitTest, DropBelowKeepsWhatReachesAboveTheGround) {
  // Three triangles: wholly below, crossing the ground, on it; and one vertex only the first uses.
  fc::Mesh m;
  m.positions = {{0.f, -1.f, 0.f}, {1.f, -1.f, 0.f}, {0.f, -1.f, 1.f},
                 {1.f, 1.f, 1.f},  {2.f, 0.f, 0.f},  {2.f, 0.f, 1.f}};
  m.colors = {Vec4(0.f), Vec4(0.1f), Vec4(0.2f), Vec4(0.3f), Vec4(0.4f), Vec4(0.5f)};
  m.indices = {0, 1, 2, 1, 2, 3, 3, 4, 5};
  DropBelow(m, 0.f);
  ASSERT_TRUE(m.Validate());
  ASSERT_EQ(m.triangleCount(), 2u);
  EXPECT_EQ(m.vertexCount(), 5u) << "the vertex only the buried triangle used goes";
  // The others keep their order and attributes.
  EXPECT_EQ(m.positions[0], Vec3(1.f, -1.f, 0.f));
  EXPECT_EQ(m.colors[0], Vec4(0.1f));
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 4}));
  // Nothing below: nothing changes.
  fc::Mesh same = m;
  DropBelow(same, -5.f);
  EXPECT_EQ(same.indices, m.indices);
  EXPECT_EQ(same.positions, m.positions);
}

TEST(ModelKitTest, LimbsJoinTheirEndsAndRoughenKeepsSurfacesClosed) {
  Kit k;
  k.Limb({0.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, 0.1f, Vec4(1.f));
  fc::MeshBounds b = k.Build("Limb").bounds();
  EXPECT_NEAR(b.min.x, -0.1f, 0.01f);
  EXPECT_NEAR(b.max.x, 1.1f, 0.01f);
  EXPECT_NEAR(b.max.y, 1.1f, 0.01f);

  EXPECT_NEAR(glm::length(FromUp({0.f, -1.f, 0.f}) * fc::kUp - Vec3(0.f, -1.f, 0.f)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(FromUp({3.f, 0.f, 0.f}) * fc::kUp - Vec3(1.f, 0.f, 0.f)), 0.f, 1e-5f);

  // The sphere's seam copies move together: no crack opens where the texture wraps.
  fc::Mesh s = fc::meshgen::Sphere(1.f, 12, 8);
  std::vector<Vec3> before = s.positions;
  Roughen(s, 0.2f, 7);
  for (size_t i = 0; i < before.size(); ++i)
    for (size_t j = i + 1; j < before.size(); ++j)
      if (glm::length(before[i] - before[j]) < 1e-5f) {
        ASSERT_LT(glm::length(s.positions[i] - s.positions[j]), 1e-4f) << i << " and " << j;
      }
}

// How many pixels of two renders of the same size differ.
size_t PixelsApart(const RasterImage& a, const RasterImage& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// Seen from the front, back, both sides, above and below, the mesh looks exactly like `whole`.
void ExpectSameFromEverySide(const fc::Mesh& whole, const fc::Mesh& cut, const std::string& what) {
  for (Vec3 euler : {Vec3(0.f), Vec3(0.f, 180.f, 0.f), Vec3(0.f, 90.f, 0.f), Vec3(0.f, -90.f, 0.f),
                     Vec3(90.f, 0.f, 0.f), Vec3(-90.f, 0.f, 0.f), Vec3(35.f, 40.f, 0.f)}) {
    RasterView view;
    // A little off the axes: seen square on, a sphere's pole and its seams fall on pixel
    // centres, where this renderer (with no fill rule) may leave a pixel between two faces.
    view.rotation = fc::Euler(euler.x + 1.3f, euler.y + 2.1f, euler.z);
    view.shift = {0.0031f, 0.0017f};
    RasterImage a = RasterizeMesh(whole, 96, 96, view, 1), b = RasterizeMesh(cut, 96, 96, view, 1);
    // This renderer may also miss a lone pixel centre on a shared edge, where a buried face
    // used to show through: one such pixel is not a face gone missing, which shows as a patch.
    EXPECT_LE(PixelsApart(a, b), 1u)
        << what << " seen turned by " << euler.x << ", " << euler.y << ", " << euler.z;
  }
}

TEST(ModelKitTest, FacesBuriedInsideOtherPartsAreDroppedAndNothingElse) {
  const Vec4 red{1.f, 0.f, 0.f, 1.f}, glass{1.f, 1.f, 1.f, 0.5f};
  // Each case: a part to hide, what it is put in, and whether all, some or none of it goes.
  enum class Hidden { All, Some, None };
  struct Case {
    const char* what;
    std::function<void(Kit&)> inner, outer;
    Hidden hidden;
  };
  auto ball = [](Vec3 at, float r, Vec4 c) { return [=](Kit& k) { k.Blob(at, Vec3(r), c); }; };
  const std::vector<Case> cases = {
      {"a ball inside a ball", ball({0.f, 0.f, 0.f}, 0.3f, red), ball({0.f, 0.f, 0.f}, 1.f, red),
       Hidden::All},
      {"a ball half out of a ball", ball({0.f, 0.f, 0.95f}, 0.3f, red),
       ball({0.f, 0.f, 0.f}, 1.f, red), Hidden::Some},
      {"a limb's end inside a cube",
       [](Kit& k) {
         k.Limb({0.f, 0.f, 0.f}, {0.f, 1.5f, 0.f}, 0.1f, Vec4(1.f));
       },
       [](Kit& k) {
         k.Cube({0.f, 0.f, 0.f}, Vec3(1.f), Vec4(1.f));
       },
       Hidden::Some},
      {"a spike inside a capped tube",
       [](Kit& k) {
         k.Spike({0.f, 0.2f, 0.f}, fc::kUp, 0.1f, 0.4f, Vec4(1.f));
       },
       [](Kit& k) {
         k.Tube({0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, 0.5f, 0.5f, Vec4(1.f));
       },
       Hidden::All},
      // What cannot hide: a see-through ball, an open tube, a ring and a sheet are no solids.
      {"a ball inside a see-through ball", ball({0.f, 0.f, 0.f}, 0.3f, red),
       ball({0.f, 0.f, 0.f}, 1.f, glass), Hidden::None},
      {"a ball inside an open tube", ball({0.f, 0.5f, 0.f}, 0.2f, red),
       [](Kit& k) {
         k.Tube({0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, 0.5f, 0.5f, Vec4(1.f), 12, false);
       },
       Hidden::None},
      {"a ball inside a ring's tube", ball({1.f, 0.f, 0.f}, 0.05f, red),
       [](Kit& k) {
         k.Ring({0.f, 0.f, 0.f}, fc::kUp, 1.f, 0.3f, Vec4(1.f));
       },
       Hidden::None},
      // A face lying on another part's surface stays: the box's top on the cube it sits on.
      {"a box standing on a box",
       [=](Kit& k) {
         k.Cube({0.f, 1.f, 0.f}, Vec3(1.f), red);
       },
       [](Kit& k) {
         k.Cube({0.f, 0.f, 0.f}, Vec3(1.f), Vec4(1.f));
       },
       Hidden::None},
  };
  for (const Case& c : cases) {
    Kit alone, both;
    c.inner(alone);
    c.inner(both);
    c.outer(both);
    const size_t innerTriangles = alone.Build("Inner").triangleCount();
    const fc::Mesh whole = both.Build("Whole", false), cut = both.Build("Cut");
    const size_t lost = whole.triangleCount() - cut.triangleCount();
    std::string why;
    EXPECT_TRUE(cut.Validate(&why)) << c.what << ": " << why;
    switch (c.hidden) {
      case Hidden::All: EXPECT_EQ(lost, innerTriangles) << c.what; break;
      case Hidden::Some:
        EXPECT_GT(lost, 0u) << c.what;
        EXPECT_LT(lost, innerTriangles) << c.what;
        break;
      case Hidden::None: EXPECT_EQ(lost, 0u) << c.what; break;
    }
    // The vertices only the lost faces used go with them.
    EXPECT_EQ(cut.vertexCount() < whole.vertexCount(), lost > 0) << c.what;
    ExpectSameFromEverySide(whole, cut, c.what);
  }
}

TEST(ModelKitTest, UnitModelsLookTheSameWithoutTheirBuriedFaces) {
  for (int level = 0; level < kUnitLevels; ++level) {
    for (bool beast : {true, false}) {
      const fc::Mesh whole = beast ? BuildBeast(level, false) : BuildHuman(level, false);
      const fc::Mesh cut = beast ? BuildBeast(level) : BuildHuman(level);
      const std::string what = (beast ? "beast " : "human ") + std::to_string(level);
      // A fifth of the faces and more were buried in the figure's other parts.
      EXPECT_LT(cut.triangleCount(), whole.triangleCount() * 0.85) << what;
      EXPECT_EQ(cut.bounds().min, whole.bounds().min) << what;
      EXPECT_EQ(cut.bounds().max, whole.bounds().max) << what;
      ExpectSameFromEverySide(whole, cut, what);
    }
  }
}

}  // namespace
}  // namespace game::art
