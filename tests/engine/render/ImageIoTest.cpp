// Pictures to and from bytes: row flipping for read-back pixels, PNG writing (whole files only),
// decoding, and textures found by name without leaving the assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace fc::test {
namespace {

// A w × h picture whose pixel (x, y) holds x, y, and the row index from the bottom.
Image8 Numbered(int w, int h) {
  // Four bytes a pixel. The sizes are widened to size_t before multiplying, so the product is not
  // worked out in int.
  Image8 img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // The cast keeps the low eight bits, so coordinates stay distinct only while both sides are
      // at most 256; the largest picture made here is 5 × 4.
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
      p[3] = 255;
    }
  return img;
}

TEST(Screenshot, FlipRowsTurnsBottomUpIntoTopDown) {
  // Odd heights have a middle row that must stay where it is, even ones have none, and height 1
  // has nothing to swap.
  for (int h : {1, 2, 3, 4}) {
    Image8 img = Numbered(3, h);
    FlipRows(img.pixels, 3, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3; ++x) {
        const uint8_t* p = &img.pixels[(size_t(y) * 3 + size_t(x)) * 4];
        EXPECT_EQ(p[0], x);
        // Row y now holds what was row h - 1 - y: at height 4, row 0 reads 3 and row 3 reads 0.
        EXPECT_EQ(p[1], h - 1 - y) << "height " << h << " row " << y;
      }
    FlipRows(img.pixels, 3, h);
    // Comparing with a freshly made picture covers all four channels, not just the two checked
    // above.
    EXPECT_EQ(img.pixels, Numbered(3, h).pixels) << "flipping twice restores";
  }
  // A 2 × 2 picture needs 16 bytes and this has 8, so swapping rows by the stated size would run
  // past the end.
  std::vector<uint8_t> tooShort(8, 1);
  FlipRows(tooShort, 2, 2);  // inconsistent sizes are left alone, never overrun
  EXPECT_EQ(tooShort, std::vector<uint8_t>(8, 1));
}

TEST(Screenshot, PngRoundTripsThroughTheDecoder) {
  TempDir dir;
  std::string path = dir.path() + "/shot.png";
  Image8 img = Numbered(5, 4);
  std::string error;
  ASSERT_TRUE(WritePng(path, img, &error)) << error;
  // No file with the .part suffix may remain beside the finished picture.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  auto tex = Texture::LoadFile(path, &error);
  ASSERT_TRUE(tex) << error;
  EXPECT_EQ(tex->width(), 5);
  EXPECT_EQ(tex->height(), 4);
  // Equal bytes also settle the row order: each row differs in its second byte, so a flip in
  // either the writer or the decoder would show.
  EXPECT_EQ(tex->pixels(), img.pixels);
}

TEST(Screenshot, FailuresAreReportedAndLeaveNoFile) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(WritePng(dir.path() + "/empty.png", Image8{}, &error));
  EXPECT_EQ(error, "no picture to write");
  Image8 ragged = Numbered(4, 4);
  // 4 × 4 needs 64 bytes and 63 are left, so the size no longer matches the stated width and
  // height.
  ragged.pixels.pop_back();
  EXPECT_FALSE(WritePng(dir.path() + "/ragged.png", ragged, &error));
  EXPECT_FALSE(WritePng(dir.path() + "/no/such/folder/x.png", Numbered(2, 2), &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  // Checking the whole folder rules out partial files under any name, and also shows that the
  // missing folders were not created.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(TextureTest, DecodeRejectsWhatIsNotAnImage) {
  std::string error;
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(Texture::Decode(junk, sizeof junk, &error));
  EXPECT_NE(error.find("not an image"), std::string::npos);
  EXPECT_FALSE(Texture::Decode(nullptr, 0, &error));
  EXPECT_FALSE(Texture::LoadFile("/nonexistent/file.png", &error));
}

TEST(TextureTest, PixelsReadAndWriteInsideOnly) {
  Texture t(2, 2, Vec4(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(t.GetPixel(1, 1), Vec4(0.f, 0.f, 1.f, 1.f));
  // Taken before the write, so the check below shows that SetPixel raises the version.
  uint64_t v = t.version();
  t.SetPixel(0, 1, Vec4(1.f));
  EXPECT_EQ(t.GetPixel(0, 1), Vec4(1.f));
  EXPECT_GT(t.version(), v);
  t.SetPixel(5, 5, Vec4(1.f));  // ignored
  // A read outside gives all zeros. Clamping to the nearest pixel would give the blue fill
  // instead, so the two cannot be confused.
  EXPECT_EQ(t.GetPixel(-1, 0), Vec4(0.f));
  // Sizes below one are raised to one: 0 × -3 becomes a single pixel, hence the four bytes.
  Texture tiny(0, -3);
  EXPECT_EQ(tiny.width(), 1);
  EXPECT_EQ(tiny.pixels().size(), 4u);
}

TEST(TextureTest, FoundByNameRegisteredOrOnDiskButNeverOutsideTheAssets) {
  TestWorld world;
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/Textures");
  ASSERT_TRUE(WritePng(dir.path() + "/Textures/Frame.png", Numbered(3, 3), nullptr));
  // A real picture just above the root, so the refusals below cannot pass merely because the file
  // is absent.
  ASSERT_TRUE(WritePng(dir.path() + "/Secret.png", Numbered(3, 3), nullptr));
  // The root is static state shared with other tests; it is kept here so the last line can put it
  // back.
  std::string oldRoot = Resources::Root();
  Resources::SetRoot(dir.path() + "/Textures");

  auto generated = std::make_shared<Texture>(4, 4, Vec4(1.f));
  RegisterTexture("Cells/Highlight", generated);
  // Comparing shared pointers asks for the very same texture, not an equal copy.
  EXPECT_EQ(FindTexture("Cells/Highlight"), generated);
  EXPECT_EQ(generated->name, "Cells/Highlight");

  // The name carries no extension, yet it finds Frame.png under the root.
  auto fromDisk = FindTexture("Frame");
  ASSERT_TRUE(fromDisk);
  EXPECT_EQ(fromDisk->width(), 3);
  EXPECT_EQ(FindTexture("Frame"), fromDisk) << "cached after the first load";

  // Joined to the root, this name would lead to Secret.png; the next one tries the same file by
  // its absolute path.
  EXPECT_FALSE(FindTexture("../Secret"));
  EXPECT_FALSE(FindTexture(dir.path() + "/Secret.png"));
  EXPECT_TRUE(world.log().Contains("refusing a name outside the assets folder"));
  EXPECT_FALSE(FindTexture(""));
  EXPECT_FALSE(FindTexture("Missing"));
  EXPECT_FALSE(FindTexture("Missing"));
  size_t reports = 0;
  // The whole log is searched for the exact text. Two failed lookups were made above, and only one
  // line may result.
  for (auto& l : world.log().Since(0))
    if (l.text == "Texture: no texture named Missing") ++reports;
  EXPECT_EQ(reports, 1u) << "a missing texture is reported once, not every frame";
  // Registered later under the missing name: found from then on.
  RegisterTexture("Missing", generated);
  // Remembering that a name was missing must not hide a texture registered under it afterwards.
  EXPECT_EQ(FindTexture("Missing"), generated);
  Resources::SetRoot(oldRoot);
}

// The smaller mipmap levels are made on the CPU; each must hold what the linear filter gives at
// the new texel's centre, so a picture looks as it did with the driver's generated levels.
TEST(TextureTest, HalvingTakesTheLinearFilterAtEachNewTexelCentre) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<uint8_t> in;  // one value a pixel, the same in all four channels
    int outW, outH;
    std::vector<uint8_t> out;
  };
  // Each new texel's centre is mapped back to the old row. For 5x1 the step is 5 / 2 = 2.5, so the
  // centres fall at 1.25 and 3.75, or 0.75 and 3.25 counted from the first old centre: 0.25 * 0 +
  // 0.75 * 40 = 30 and 0.75 * 120 + 0.25 * 160 = 130. For 3x3 the centre falls exactly on the
  // middle texel, so its neighbours add nothing.
  const Case cases[] = {
      {"2x2: the rounded mean", 2, 2, {10, 20, 30, 41}, 1, 1, {25}},
      {"2x2: a half rounds up", 2, 2, {0, 255, 0, 255}, 1, 1, {128}},
      {"2x2: white stays white", 2, 2, {255, 255, 255, 255}, 1, 1, {255}},
      {"4x1: pairs, the short side stays 1", 4, 1, {0, 100, 200, 50}, 2, 1, {50, 125}},
      {"1x4: pairs down a column", 1, 4, {0, 100, 200, 50}, 1, 2, {50, 125}},
      {"3x3: the centre texel", 3, 3, {9, 9, 9, 9, 77, 9, 9, 9, 9}, 1, 1, {77}},
      {"5x1: uneven weights", 5, 1, {0, 40, 80, 120, 160}, 2, 1, {30, 130}},
      {"1x1: the last level", 1, 1, {42}, 1, 1, {42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> rgba;
    for (uint8_t v : c.in) rgba.insert(rgba.end(), {v, v, v, v});
    int w = 0, h = 0;
    // The new size comes back through the last two arguments: each side is halved rounding down,
    // but never below 1.
    std::vector<uint8_t> got = HalveRgba(rgba.data(), c.w, c.h, &w, &h);
    EXPECT_EQ(w, c.outW);
    EXPECT_EQ(h, c.outH);
    std::vector<uint8_t> want;
    for (uint8_t v : c.out) want.insert(want.end(), {v, v, v, v});
    EXPECT_EQ(got, want);
  }
  // Channels are filtered each on its own.
  const std::vector<uint8_t> mixed = {200, 0, 10, 255, 0, 200, 10, 255,
                                      200, 0, 30, 0,   0, 200, 30, 0};
  int w = 0, h = 0;
  // Red is (200 + 0 + 200 + 0) / 4 = 100 and alpha is 510 / 4 = 127.5, rounded up to 128. Blue is
  // 20 because the clear pixels count as much as the solid ones: colour is not weighted by alpha.
  EXPECT_EQ(HalveRgba(mixed.data(), 2, 2, &w, &h), (std::vector<uint8_t>{100, 100, 20, 128}));
}

TEST(BuiltinTexturesTest, RoundedShapesAreSolidInsideAndClearAtTheCorners) {
  // The distance is negative inside and zero on the edge. The second argument is the half size,
  // since (10, 0) lies on the edge of a {10, 5} shape.
  EXPECT_LT(RoundedRectDistance({0.f, 0.f}, {10.f, 5.f}, 2.f), 0.f);
  EXPECT_NEAR(RoundedRectDistance({10.f, 0.f}, {10.f, 5.f}, 2.f), 0.f, 1e-5f);
  // With radius 2 the rounding centre is (8, 3), so the square corner lies sqrt(8) - 2, about
  // 0.83, outside.
  EXPECT_GT(RoundedRectDistance({10.f, 5.f}, {10.f, 5.f}, 2.f), 0.5f) << "the corner is cut";

  auto r = MakeRoundedRectTexture(64, 20.f);
  EXPECT_EQ(r->GetPixel(32, 32).a, 1.f);
  EXPECT_EQ(r->GetPixel(0, 0).a, 0.f);
  // The leftmost column at mid height is fully solid, so the shape has no clear margin around it.
  EXPECT_EQ(r->GetPixel(0, 32).a, 1.f) << "straight edges run to the border";
  EXPECT_GT(r->border.x, 20.f) << "the corner fits inside the slice border";
  auto dot = MakeSoftDotTexture(32);
  EXPECT_GT(dot->GetPixel(16, 16).a, 0.8f);
  EXPECT_LT(dot->GetPixel(1, 16).a, 0.1f);
  auto shadow = MakeSoftShadowTexture(64, 16.f, 8.f);
  EXPECT_GT(shadow->GetPixel(32, 32).a, 0.9f);
  EXPECT_LT(shadow->GetPixel(0, 0).a, 0.05f);
}

}  // namespace
}  // namespace fc::test
