// The generated pictures: the right sizes, real content (not one colour), transparent where a
// frame or a card's corner should be, reachable by name through FindTexture, and nothing for a
// name the library does not draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/Resources.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Texture.h"
#include "src/art/models/Tiers.h"
#include "src/art/models/UnitModels.h"
#include "src/art/textures/ArtTextures.h"
#include "src/art/textures/Avatars.h"
#include "src/art/textures/Canvas2D.h"
#include "src/art/textures/MapTextures.h"
#include "src/art/textures/MeshRaster.h"
#include "tests/support/TestWorld.h"

namespace game::art {
namespace {

using fc::Vec4;

size_t DistinctColors(const fc::Texture& t) {
  std::set<uint32_t> seen;
  const auto& px = t.pixels();
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    seen.insert(uint32_t(px[i] >> 3) << 15 | uint32_t(px[i + 1] >> 3) << 10 |
                uint32_t(px[i + 2] >> 3) << 5 | uint32_t(px[i + 3] >> 4));
  return seen.size();
}

int Alpha(const fc::Texture& t, int x, int y) {
  return t.pixels()[size_t(y * t.width() + x) * 4 + 3];
}

struct Expect {
  std::string name;
  int size;
  bool transparentCorner;  // the picture leaves its corner clear
};

class TexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fc::Resources::ClearCache();
    EnsureArtTextures();
  }
  fc::test::TestWorld world;
};

TEST_F(TexturesTest, EveryNamedPictureHasItsSizeAndRealContent) {
  std::vector<Expect> cases = {
      {kGemIcon, kIconSize, true},
      {kCoinIcon, kIconSize, true},
      {kDefaultFrameIdle, kFrameSize, true},
      {kDefaultFrameSelected, kFrameSize, false},  // its glow reaches the edge
      {"Maps/Desert/ground", kGroundSize, false},
      {"Avatars/Boss/Ceberus", kAvatarSize, true},
  };
  for (const char* map : {"Meadow", "Desert", "Snowfield"}) {
    cases.push_back({MapTexturePath(map, "icon"), kIconSize, true});
    cases.push_back({MapTexturePath(map, "frame_idle"), kFrameSize, true});
  }
  for (int level : {0, 5, 10}) {
    cases.push_back({"Avatars/Melee_" + std::to_string(level), kAvatarSize, true});
    cases.push_back({"Avatars/Ranger_" + std::to_string(level), kAvatarSize, true});
  }
  for (const Expect& c : cases) {
    auto tex = fc::FindTexture(c.name);
    ASSERT_NE(tex, nullptr) << c.name;
    EXPECT_EQ(tex->width(), c.size) << c.name;
    EXPECT_EQ(tex->height(), c.size) << c.name;
    EXPECT_EQ(tex->name, c.name);
    EXPECT_GT(DistinctColors(*tex), 16u) << c.name << " is more than a flat fill";
    if (c.transparentCorner) {
      EXPECT_EQ(Alpha(*tex, 0, 0), 0) << c.name;
    }
    // Cached: the same picture the second time.
    EXPECT_EQ(fc::FindTexture(c.name), tex);
  }
}

TEST_F(TexturesTest, FramesAreRingsThatGlowWhenHighlighted) {
  for (MapTheme theme : {MapTheme::Meadow, MapTheme::Desert, MapTheme::Snowfield}) {
    auto idle = MakeCellFrame(theme, false), lit = MakeCellFrame(theme, true);
    const int mid = kFrameSize / 2, edge = 20;  // inside the frame's band
    // The band is solid, the middle only faintly tinted, so the ground shows through.
    EXPECT_GT(Alpha(*idle, mid, edge), 150);
    EXPECT_LT(Alpha(*idle, mid, mid), 60);
    // Highlighted: the middle fills with colour and the whole cell is brighter.
    EXPECT_GT(Alpha(*lit, mid, mid), Alpha(*idle, mid, mid) + 20);
    EXPECT_NE(idle->pixels(), lit->pixels());
  }
  // Each environment frames its cells in its own colour.
  EXPECT_NE(MakeCellFrame(MapTheme::Meadow, false)->GetPixel(kFrameSize / 2, 20),
            MakeCellFrame(MapTheme::Desert, false)->GetPixel(kFrameSize / 2, 20));
}

TEST_F(TexturesTest, AvatarsShowTheirUnitOverTheCard) {
  auto low = MakeUnitAvatar(Race::Melee, 0), high = MakeUnitAvatar(Race::Melee, 7);
  const int c = kAvatarSize / 2;
  EXPECT_EQ(Alpha(*low, c, c), 255);
  // The figure is there: its dark outline and its green body over the light card.
  int dark = 0, green = 0;
  for (int y = 0; y < kAvatarSize; ++y)
    for (int x = 0; x < kAvatarSize; ++x) {
      fc::Vec4 p = low->GetPixel(x, y);
      dark += p.a > 0.9f && p.r + p.g + p.b < 0.6f;
      green += p.g > p.r + 0.25f && p.g > p.b + 0.25f;
    }
  EXPECT_GT(dark, kAvatarSize * kAvatarSize / 100);
  EXPECT_GT(green, kAvatarSize * kAvatarSize / 20);
  // Each level's card is tinted by its tier, and the figure differs.
  EXPECT_NE(low->GetPixel(c, 8), high->GetPixel(c, 8));
  EXPECT_NE(low->pixels(), MakeUnitAvatar(Race::Ranger, 0)->pixels());
  EXPECT_EQ(MakeBossAvatar("Nobody"), nullptr);
}

// The renderer gives a field model's vertices up once it has them; a portrait made later is of
// the same figure, from the model made anew.
TEST_F(TexturesTest, AnAvatarMadeAfterItsModelWasReleasedShowsTheSameFigure) {
  const auto before = MakeUnitAvatar(Race::Ranger, 2);
  const auto onField = UnitModel(Race::Ranger, 2);
  EXPECT_FALSE(onField->keepData);
  onField->ReleaseData();
  EXPECT_EQ(MakeUnitAvatar(Race::Ranger, 2)->pixels(), before->pixels());
  const auto remade = UnitModel(Race::Ranger, 2);
  EXPECT_NE(remade, onField);
  EXPECT_FALSE(remade->dataReleased());
  EXPECT_EQ(UnitModel(Race::Ranger, 2), remade) << "kept again once made";
}

TEST_F(TexturesTest, LockedAvatarsAreDarkSilhouettesOfTheSameFigure) {
  EXPECT_EQ(LockedAvatar("Avatars/Melee_3"), "Avatars/Locked/Melee_3");
  EXPECT_EQ(LockedAvatar("Avatars/Ranger_10"), "Avatars/Locked/Ranger_10");
  EXPECT_EQ(LockedAvatar("Avatars/Boss/Ceberus"), "Avatars/Boss/Ceberus");
  EXPECT_EQ(MakeArtTexture("Avatars/Locked/Melee_11"), nullptr);
  auto shown = MakeArtTexture("Avatars/Melee_4"), locked = MakeArtTexture("Avatars/Locked/Melee_4");
  ASSERT_TRUE(shown && locked);
  // The figure is a near-black shape; the card around it is grey, so none of the tier's colour
  // shows. The shape is the unit's own: another unit's silhouette covers other pixels.
  auto other = MakeArtTexture("Avatars/Locked/Ranger_4");
  ASSERT_TRUE(other);
  auto isDark = [](fc::Vec4 p) { return p.a > 0.9f && p.r + p.g + p.b < 0.35f; };
  int dark = 0, coloured = 0, differ = 0;
  for (int y = 0; y < kAvatarSize; ++y)
    for (int x = 0; x < kAvatarSize; ++x) {
      fc::Vec4 b = locked->GetPixel(x, y);
      coloured += std::max({b.r, b.g, b.b}) - std::min({b.r, b.g, b.b}) > 0.12f;
      dark += isDark(b);
      differ += isDark(b) != isDark(other->GetPixel(x, y));
    }
  EXPECT_GT(dark, kAvatarSize * kAvatarSize / 20);
  EXPECT_LT(coloured, kAvatarSize * kAvatarSize / 100);
  EXPECT_GT(differ, dark / 5);
  EXPECT_NE(shown->pixels(), locked->pixels());
}

TEST_F(TexturesTest, NamesTheLibraryDoesNotDrawFallThrough) {
  for (const char* name :
       {"Avatars/Melee_11", "Avatars/Melee_-1", "Avatars/Melee_3x", "Avatars/Ranger_",
        "Maps/Moon/icon", "Maps/Meadow/sky", "Maps/Meadow", "UI/Unknown"})
    EXPECT_EQ(MakeArtTexture(name), nullptr) << name;
  EXPECT_EQ(fc::FindTexture("Maps/Moon/icon"), nullptr);
  // Every listed name is drawn.
  std::vector<std::string> names = ArtTextureNames();
  EXPECT_EQ(names.size(), 6u + 3u * 4u + 2u * 22u + 5u);
  for (const std::string& name : {names.front(), names.back()})
    EXPECT_NE(MakeArtTexture(name), nullptr) << name;
}

TEST(MeshRasterTest, DrawsAFramedLitFigureAndNothingForNoMesh) {
  RasterView view;
  view.fill = 0.5f;
  fc::Mesh ball = fc::meshgen::Sphere(3.f, 24, 16, Vec4(1.f, 0.2f, 0.2f, 1.f));
  RasterImage img = RasterizeMesh(ball, 64, 64, view, 2);
  ASSERT_EQ(img.width, 64);
  // Framed in the middle at half the picture, whatever the mesh's own size.
  EXPECT_FLOAT_EQ(img.At(32, 32).a, 1.f);
  EXPECT_FLOAT_EQ(img.At(32, 12).a, 0.f);
  EXPECT_FLOAT_EQ(img.At(4, 32).a, 0.f);
  EXPECT_GT(img.At(32, 20).a, 0.f);
  // Red, lit: the side towards the light is brighter than the other.
  fc::Vec4 litSide = img.At(24, 22), darkSide = img.At(41, 42);
  EXPECT_GT(litSide.r, litSide.g);
  EXPECT_GT(litSide.r + litSide.g, darkSide.r + darkSide.g);

  // The nearer face wins: a small blue ball in front of a big red one.
  fc::Mesh two = ball;
  two.Append(fc::meshgen::Sphere(0.8f, 16, 12, Vec4(0.1f, 0.2f, 1.f, 1.f)),
             fc::TRS({0.f, 0.f, 3.f}));
  RasterImage front = RasterizeMesh(two, 64, 64, view, 1);
  fc::Vec4 mid = front.At(32, 32);
  EXPECT_GT(mid.b, mid.r);

  fc::Mesh nothing;
  RasterImage empty = RasterizeMesh(nothing, 16, 16, view);
  for (const fc::Vec4& p : empty.pixels) ASSERT_EQ(p.a, 0.f);
  fc::Mesh broken = ball;
  broken.indices.push_back(99999);
  broken.indices.push_back(0);
  broken.indices.push_back(1);
  for (const fc::Vec4& p : RasterizeMesh(broken, 16, 16, view).pixels) ASSERT_EQ(p.a, 0.f);
}

TEST(Canvas2DTest, ShapesComposeWithSoftEdges) {
  Canvas2D img(32, 32, Vec4(1.f, 1.f, 1.f, 0.f));
  img.Fill(sdf::Circle({16.f, 16.f}, 7.7f), {1.f, 0.f, 0.f, 1.f});
  img.Fill(sdf::Star({16.f, 16.f}, 6.f, 2.f, 5), {0.f, 0.f, 1.f, 0.5f});
  EXPECT_EQ(img.At(1, 1).a, 0.f);
  fc::Vec4 centre = img.At(16, 16);
  EXPECT_FLOAT_EQ(centre.a, 1.f);
  EXPECT_NEAR(centre.r, 0.5f, 0.01f);
  EXPECT_NEAR(centre.b, 0.5f, 0.01f);
  // The circle's edge is antialiased: a pixel on it is partly covered.
  float edge = img.At(23, 16).a;
  EXPECT_GT(edge, 0.f);
  EXPECT_LT(edge, 1.f);
  // A box limits the drawing.
  Canvas2D boxed(16, 16);
  boxed.Fill(sdf::Circle({8.f, 8.f}, 20.f), Vec4(1.f), 1.f, PixelBox{0, 0, 4, 4});
  EXPECT_EQ(boxed.At(2, 2).a, 1.f);
  EXPECT_EQ(boxed.At(8, 8).a, 0.f);
  auto tex = img.ToTexture("T");
  EXPECT_EQ(tex->width(), 32);
  EXPECT_EQ(tex->pixels()[(16 * 32 + 16) * 4 + 3], 255);
}

}  // namespace
}  // namespace game::art
