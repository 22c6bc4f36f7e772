// The portrait picture inside windows of any shape, and window points mapped into it.
#include <gtest/gtest.h>

#include "engine/render/Letterbox.h"

namespace fc::test {
namespace {

TEST(Letterbox, FitsThePortraitPictureCentredWithBars) {
  struct Case {
    int w, h;
    Viewport expected;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},  // the exact aspect: no bars
      {1080, 1920, {0, 0, 1080, 1920}},
      {1920, 1080, {656, 0, 608, 1080}},  // landscape: bars left and right
      {540, 1200, {0, 120, 540, 960}},    // taller than portrait: bars top and bottom
      {541, 960, {0, 0, 540, 960}},       // one pixel too wide: the spare column goes left
      {100, 100, {22, 0, 56, 100}},
      {1, 1, {0, 0, 1, 1}},  // never narrower than a pixel
      {0, 960, {}},          // a minimised window has no picture
      {540, -5, {}},
  };
  for (const Case& c : cases) {
    Viewport v = Letterbox(c.w, c.h, kPortraitAspect);
    EXPECT_EQ(v, c.expected) << c.w << "x" << c.h << " gave " << v.x << "," << v.y << " " << v.width
                             << "x" << v.height;
    if (v.width > 0) {
      EXPECT_LE(v.x + v.width, c.w);
      EXPECT_LE(v.y + v.height, c.h);
    }
  }
}

TEST(Letterbox, ABadAspectFallsBackToPortrait) {
  EXPECT_EQ(Letterbox(540, 960, 0.f), Letterbox(540, 960, kPortraitAspect));
  EXPECT_EQ(Letterbox(540, 960, std::nanf("")), Letterbox(540, 960, kPortraitAspect));
  EXPECT_EQ(Letterbox(1000, 1000, 1.f), (Viewport{0, 0, 1000, 1000}));
}

TEST(Letterbox, WindowPointsMapToTheGameScreenWithYUp) {
  Viewport v = Letterbox(1920, 1080, kPortraitAspect);  // {656, 0, 608, 1080}
  // The window's top-left pixel row is the game's top.
  EXPECT_EQ(WindowToGame({656.f, 0.f}, 1080, v), Vec2(0.f, 1080.f));
  EXPECT_EQ(WindowToGame({656.f + 304.f, 540.f}, 1080, v), Vec2(304.f, 540.f));
  EXPECT_EQ(WindowToGame({656.f, 1080.f}, 1080, v), Vec2(0.f, 0.f));
  // Over the left bar: outside the picture.
  EXPECT_LT(WindowToGame({10.f, 500.f}, 1080, v).x, 0.f);

  Viewport tall = Letterbox(540, 1200, kPortraitAspect);  // bars of 120 above and below
  EXPECT_EQ(WindowToGame({0.f, 120.f}, 1200, tall), Vec2(0.f, 960.f));
  EXPECT_EQ(WindowToGame({0.f, 1080.f}, 1200, tall), Vec2(0.f, 0.f));
  EXPECT_TRUE(tall.Contains({10.f, 130.f}));
  EXPECT_FALSE(tall.Contains({10.f, 1100.f}));
}

TEST(Letterbox, PortraitWindowsFromTallPhonesToTabletsFillTheWindow) {
  struct Case {
    int w, h;
    Viewport expected;
  } cases[] = {
      {1080, 1920, {0, 0, 1080, 1920}},   // 9:16
      {1080, 2340, {0, 0, 1080, 2340}},   // 9:19.5
      {1440, 1920, {0, 0, 1440, 1920}},   // 3:4
      {900, 2400, {0, 150, 900, 2100}},   // taller than 9:21: bars above and below
      {1920, 1080, {555, 0, 810, 1080}},  // landscape: bars at the sides, 3:4 between
      {0, 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitPortrait(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(Letterbox, ClampKeepsPointsOnThePicture) {
  Viewport v{0, 0, 100, 200};
  EXPECT_EQ(ClampToGame({-5.f, 250.f}, v), Vec2(0.f, 199.f));
  EXPECT_EQ(ClampToGame({50.f, 60.f}, v), Vec2(50.f, 60.f));
}

}  // namespace
}  // namespace fc::test
