// The multisampled picture drawn in bands: how a picture is cut, which bands a mesh or a piece
// of one may reach, and which stretches of instances or pieces a band draws. Checked on what
// the layout computes (no GL context needed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/gl/PictureBands.h"
#include "engine/render/gl/ViewCulling.h"

namespace fc::test {
namespace {

using gl::MeshPiece;
using gl::PictureBands;

std::string Layout(const PictureBands& b) {
  std::string out;
  for (int k = 0; k < b.count(); ++k)
    out += (k ? " " : "") + std::to_string(b.first(k)) + "-" + std::to_string(b.end(k));
  return out;
}

TEST(PictureBands, OnlyAMultisampledPictureOnACpuRasteriserIsCutAndTheBandsCoverItOnce) {
  struct Case {
    const char* name;
    int width, height, samples;
    bool banded;
    std::string want;  // each band's rows, bottom first
  };
  const Case cases[] = {
      {"the game's picture, four samples", 540, 960, 4, true, "0-240 240-480 480-720 720-960"},
      {"a GPU draws it whole", 540, 960, 4, false, "0-960"},
      {"no multisampling: nothing to save", 540, 960, 0, true, "0-960"},
      {"one sample is none", 540, 960, 1, true, "0-960"},
      {"a picture within one band", 200, 300, 4, true, "0-300"},
      // 1080 × 4 × 8 bytes a row: 121 rows a band at most, so sixteen bands of 120.
      {"a large window", 1080, 1920, 4, true,
       "0-120 120-240 240-360 360-480 480-600 600-720 720-840 840-960 960-1080 1080-1200 "
       "1200-1320 1320-1440 1440-1560 1560-1680 1680-1800 1800-1920"},
      {"rows rounded up leave no empty band", 540, 961, 4, true, "0-241 241-482 482-723 723-961"},
      {"no picture", 0, 0, 4, true, "0-0"},
  };
  for (const Case& c : cases) {
    PictureBands b(c.width, c.height, c.samples, c.banded);
    EXPECT_EQ(Layout(b), c.want) << c.name;
    EXPECT_EQ(b.banded(), b.count() > 1) << c.name;
    if (b.count() > 1) {
      // Every band's targets hold its rows, and no more than the budget.
      for (int k = 0; k < b.count(); ++k) EXPECT_LE(b.end(k) - b.first(k), b.rows()) << c.name;
      EXPECT_LE(size_t(b.rows()) * size_t(c.width) * size_t(c.samples) * 8,
                PictureBands::kBandBytes)
          << c.name;
    }
  }
  // A very tall picture stops at the mask's 32 bands, each taller than the budget.
  PictureBands tall(4000, 30000, 8, true);
  EXPECT_EQ(tall.count(), PictureBands::kMaxBands);
  EXPECT_EQ(tall.end(tall.count() - 1), 30000);
}

TEST(PictureBands, ASphereOrBoxReachesTheBandsItOverlapsWithAPixelToSpare) {
  // viewProj the identity: world x, y are normalised device coordinates, w = 1. Four bands of
  // 100 rows over a 400-row picture: band k covers y from -1 + k/2 to -1 + (k + 1)/2.
  PictureBands b(100, 400, 4, true);
  ASSERT_EQ(b.count(), 1);  // 100 × 4 × 8 bytes a row: 400 rows fit in one band
  // 1200 pixels wide: 38,400 bytes a row, so a band holds 109 rows; 400 rows are four of 100.
  PictureBands four(1200, 400, 4, true);
  ASSERT_EQ(Layout(four), "0-100 100-200 200-300 300-400");
  const Mat4 id(1.f);
  struct Case {
    const char* name;
    Vec3 centre;
    float radius;
    uint32_t want;
  };
  const float pixel = 2.f / 400.f;
  const Case cases[] = {
      {"inside the bottom band", {0.f, -0.75f, 0.f}, 0.1f, 0b0001},
      {"across the middle line", {0.f, 0.f, 0.f}, 0.1f, 0b0110},
      {"over everything", {0.f, 0.f, 0.f}, 5.f, 0b1111},
      {"above the picture", {0.f, 3.f, 0.f}, 0.5f, 0},
      // Within a pixel of a band's edge counts as reaching it.
      {"just under the second band", {0.f, -0.5f - 0.5f * pixel - 0.01f, 0.f}, 0.01f, 0b0011},
      {"two pixels under the second band", {0.f, -0.5f - 2.f * pixel - 0.01f, 0.f}, 0.01f, 0b0001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(four.Reached(id, c.centre, c.radius, id), c.want) << c.name << " (sphere)";
    const Vec3 r(c.radius);
    EXPECT_EQ(four.Reached(id, c.centre - r, c.centre + r, id), c.want) << c.name << " (box)";
  }
  // A model's placement and scale count: a small sphere moved up and scaled into two bands.
  const Mat4 model = glm::translate(Mat4(1.f), {0.f, 0.5f, 0.f}) * glm::scale(Mat4(1.f), Vec3(4.f));
  EXPECT_EQ(four.Reached(id, Vec3(0.f), 0.05f, model), 0b1100u);
  // A thin wide box reaches only its own band, where a sphere around it would reach them all.
  EXPECT_EQ(four.Reached(id, Vec3(-3.f, 0.6f, 0.f), Vec3(3.f, 0.65f, 0.f), id), 0b1000u);
  // Unbanded, everything is in the one band.
  EXPECT_EQ(b.Reached(id, Vec3(0.f, 9.f, 0.f), 0.1f, id), 1u);
}

TEST(PictureBands, ABandDrawsItsStretchesOfInstancesInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<uint32_t> masks;
    size_t first, count;
    int band;
    std::string want;  // "first+count" of each stretch
  };
  const Case cases[] = {
      {"all in the band: one stretch", {1, 1, 1}, 0, 3, 0, "0+3"},
      {"gaps split the stretches", {1, 2, 3, 1, 0, 1}, 0, 6, 0, "0+1 2+2 5+1"},
      {"the other band", {1, 2, 3, 1, 0, 1}, 0, 6, 1, "1+2"},
      {"only within the run", {1, 1, 1, 1, 1}, 1, 3, 0, "1+3"},
      {"nothing reaches it", {2, 2}, 0, 2, 0, ""},
      {"a run past the end is cut short", {1, 1}, 1, 5, 0, "1+1"},
  };
  for (const Case& c : cases) {
    std::string got;
    gl::ForEachStretchInBand(
        c.masks.data(), c.masks.size(), c.first, c.count, c.band, [&](size_t first, size_t count) {
          got += (got.empty() ? "" : " ") + std::to_string(first) + "+" + std::to_string(count);
        });
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(PictureBands, BigMeshesSplitIntoPiecesInTheirOwnOrderWithBoxesAroundEach) {
  // A strip of quads along x, two triangles each, laid out left to right.
  auto strip = [](int quads) {
    std::pair<std::vector<Vec3>, std::vector<uint32_t>> m;
    for (int q = 0; q <= quads; ++q) {
      m.first.push_back({float(q), 0.f, 0.f});
      m.first.push_back({float(q), 1.f, 0.f});
    }
    for (uint32_t q = 0; q < uint32_t(quads); ++q)
      for (uint32_t i : {0u, 2u, 1u, 1u, 2u, 3u}) m.second.push_back(q * 2 + i);
    return m;
  };
  auto [positions, indices] = strip(10);  // 20 triangles
  EXPECT_TRUE(gl::SplitIntoPieces(positions, indices, 8, 21).empty()) << "too small to split";
  auto pieces = gl::SplitIntoPieces(positions, indices, 8, 20);
  ASSERT_EQ(pieces.size(), 3u);
  // 8, 8 and 4 triangles, one after the other, covering every index once.
  size_t next = 0;
  for (const MeshPiece& p : pieces) {
    EXPECT_EQ(p.firstIndex, next);
    next += p.indexCount;
  }
  EXPECT_EQ(next, indices.size());
  EXPECT_EQ(pieces[2].indexCount, 12u);
  // Each box holds its own quads: the first four quads span x 0..4.
  EXPECT_EQ(pieces[0].lo, Vec3(0.f, 0.f, 0.f));
  EXPECT_EQ(pieces[0].hi, Vec3(4.f, 1.f, 0.f));
  EXPECT_EQ(pieces[2].lo, Vec3(8.f, 0.f, 0.f));
  EXPECT_EQ(pieces[2].hi, Vec3(10.f, 1.f, 0.f));
  // An index past the vertices (a mesh being rebuilt) widens no box.
  indices[0] = 999;
  auto guarded = gl::SplitIntoPieces(positions, indices, 8, 20);
  EXPECT_EQ(guarded[0].hi, Vec3(4.f, 1.f, 0.f));
}

TEST(ViewCulling, OnlyBoxesWhollyOutsideOnePlaneAreSkipped) {
  // The identity's view: the cube -1..1 on every axis.
  auto planes = gl::FrustumPlanes(Mat4(1.f));
  struct Case {
    const char* name;
    Vec3 lo, hi;
    bool visible;
  };
  const Case cases[] = {
      {"inside", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"around the whole view", {-9.f, -9.f, -9.f}, {9.f, 9.f, 9.f}, true},
      {"across the right edge", {0.5f, 0.f, 0.f}, {3.f, 0.1f, 0.1f}, true},
      {"right of the view", {1.5f, 0.f, 0.f}, {3.f, 0.1f, 0.1f}, false},
      {"below it", {0.f, -5.f, 0.f}, {0.1f, -2.f, 0.1f}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gl::BoxMaybeVisible(planes, c.lo, c.hi, Mat4(1.f)), c.visible) << c.name;
}

}  // namespace
}  // namespace fc::test
