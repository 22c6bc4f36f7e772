// Pictures that are only drawn give their pixels up once uploaded: the texture keeps its size,
// reads as transparent black until it is drawn anew, and the cache keeps showing what it has.
// The cache is checked against recording stand-ins for the GL texture calls (no GL context).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLResources.h"
#include "tests/support/GlStandIn.h"

namespace fc::test {
namespace {

// Checks a Texture on its own first, then TextureCache::Get with the GL entry points swapped for
// fakes. The fakes are plain functions with no object of their own, so they reach the running
// test's Recorder through g_recorder, which the fixture sets before each cache test and clears
// after it. Each upload is logged with its size and first texel, which tells a test whether Get
// uploaded and from which pixels. All caches in a test write to the same log, so the expected
// counts run on from one cache to the next.
TEST(TextureRelease, SizeStaysReadsAreClearAndAWriteBringsTheImageBack) {
  struct Case {
    const char* name;
    void (*redraw)(Texture&);
  };
  // Both writes land on texel (1, 0): at four bytes a texel, byte 4 is the red of the second
  // texel. The last check of the loop relies on that.
  const Case cases[] = {
      {"SetPixel", [](Texture& t) { t.SetPixel(1, 0, Vec4(1.f)); }},
      {"mutablePixels", [](Texture& t) { t.mutablePixels()[4] = 255; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture t(2, 3, Vec4(0.f, 0.f, 1.f, 1.f));
    t.ReleasePixels();
    EXPECT_TRUE(t.pixelsReleased());
    EXPECT_TRUE(t.pixels().empty());
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.height(), 3);
    EXPECT_EQ(t.GetPixel(0, 0), Vec4(0.f));
    // Taken after the release, so the rise checked below has to come from the redraw.
    const uint64_t version = t.version();
    c.redraw(t);
    EXPECT_FALSE(t.pixelsReleased());
    EXPECT_EQ(t.pixels().size(), 2u * 3u * 4u);
    EXPECT_GT(t.version(), version) << "a renderer uploads the new picture";
    EXPECT_EQ(t.GetPixel(0, 0), Vec4(0.f)) << "the rest comes back transparent black";
    EXPECT_GT(t.GetPixel(1, 0).r, 0.f);
  }
}

struct Upload {
  GLint level;
  GLsizei width, height;
  // A copy, since a drawn-only picture has freed its pixels by the time the test looks.
  std::vector<uint8_t> firstTexel;
};
struct Recorder {
  GLuint nextId = 1;
  std::vector<Upload> uploads;
};
Recorder* g_recorder = nullptr;

void APIENTRY FakeGenTextures(GLsizei n, GLuint* ids) {
  // Ids start at 1, because 0 is no texture in GL and is what Get answers when it has nothing to
  // draw. They are not reused, so an equal id means the same texture.
  for (GLsizei i = 0; i < n; ++i) ids[i] = g_recorder->nextId++;
}
void APIENTRY FakeDeleteTextures(GLsizei, const GLuint*) {}
void APIENTRY FakeBindTexture(GLenum, GLuint) {}
void APIENTRY FakePixelStorei(GLenum, GLint) {}
void APIENTRY FakeTexParameteri(GLenum, GLenum, GLint) {}
void APIENTRY FakeTexImage2D(GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum,
                             GLenum, const void* pixels) {
  // Needs at least one four-byte texel behind the pointer; a null pointer, which GL itself
  // accepts, would not do here.
  const auto* p = static_cast<const uint8_t*>(pixels);
  g_recorder->uploads.push_back({level, w, h, std::vector<uint8_t>(p, p + 4)});
}

class TextureCacheRelease : public ::testing::Test {
 protected:
  void SetUp() override { g_recorder = &recorder; }
  // The caches are locals of the test bodies, so they are destroyed before the recorder is taken
  // away.
  void TearDown() override { g_recorder = nullptr; }
  static std::shared_ptr<Texture> Picture(bool keep) {
    auto t = std::make_shared<Texture>(4, 4, Vec4(1.f, 0.f, 0.f, 1.f));
    t->name = keep ? "kept" : "drawn only";
    // Without mipmaps the tests can count one upload for each picture sent.
    t->mipmaps = false;
    t->keepPixels = keep;
    return t;
  }
  Recorder recorder;

 private:
  GlStandIn<PFNGLGENTEXTURESPROC> gen_{gl::GenTextures, FakeGenTextures};
  GlStandIn<PFNGLDELETETEXTURESPROC> delete_{gl::DeleteTextures, FakeDeleteTextures};
  GlStandIn<PFNGLBINDTEXTUREPROC> bind_{gl::BindTexture, FakeBindTexture};
  GlStandIn<PFNGLPIXELSTOREIPROC> store_{gl::PixelStorei, FakePixelStorei};
  GlStandIn<PFNGLTEXPARAMETERIPROC> parameter_{gl::TexParameteri, FakeTexParameteri};
  GlStandIn<PFNGLTEXIMAGE2DPROC> image_{gl::TexImage2D, FakeTexImage2D};
};

TEST_F(TextureCacheRelease, DrawnOnlyPicturesAreUploadedWholeThenFreedAndKeepTheirTexture) {
  gl::TextureCache cache;
  auto drawn = Picture(false), kept = Picture(true);
  const GLuint id = cache.Get(drawn);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(recorder.uploads.size(), 1u);
  EXPECT_EQ(recorder.uploads[0].width, 4);
  // Opaque red shows that the pixels were read before they were freed.
  EXPECT_EQ(recorder.uploads[0].firstTexel, (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_TRUE(drawn->pixelsReleased());
  EXPECT_EQ(cache.Get(drawn), id) << "later frames draw the uploaded copy";
  EXPECT_EQ(recorder.uploads.size(), 1u);

  EXPECT_NE(cache.Get(kept), 0u);
  EXPECT_FALSE(kept->pixelsReleased());

  // Drawn anew, the picture goes up again (and is freed again).
  drawn->SetPixel(0, 3, Vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_NE(cache.Get(drawn), 0u);
  ASSERT_EQ(recorder.uploads.size(), 3u);
  // In a picture 4 high, y 3 is the last row, yet it leads the upload. The other texels came back
  // transparent black, so green here can only be the texel just written.
  EXPECT_EQ(recorder.uploads[2].firstTexel, (std::vector<uint8_t>{0, 255, 0, 255}))
      << "rows go up bottom first";
  EXPECT_TRUE(drawn->pixelsReleased());
}

TEST_F(TextureCacheRelease, ACacheThatNeverHadTheReleasedPixelsUploadsWhatCanBeMadeAgain) {
  auto drawn = Picture(false);
  gl::TextureCache first;
  ASSERT_NE(first.Get(drawn), 0u);
  gl::TextureCache second;
  EXPECT_EQ(second.Get(drawn), 0u) << "nothing read past the freed image";
  EXPECT_EQ(second.Get(drawn), 0u);
  EXPECT_EQ(recorder.uploads.size(), 1u);

  // A generated picture is made again for the cache that lacks it, and stays released.
  auto made = Picture(false);
  int remade = 0;
  made->remake = [&] {
    ++remade;
    return Picture(false);
  };
  ASSERT_NE(first.Get(made), 0u);
  EXPECT_EQ(remade, 0) << "the first upload has its own pixels";
  gl::TextureCache another;
  EXPECT_NE(another.Get(made), 0u);
  EXPECT_EQ(remade, 1);
  // One upload for drawn and one for made in the first cache, then the remade picture in this one.
  ASSERT_EQ(recorder.uploads.size(), 3u);
  EXPECT_EQ(recorder.uploads[2].firstTexel, (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_TRUE(made->pixelsReleased());
  EXPECT_NE(another.Get(made), 0u);
  EXPECT_EQ(remade, 1) << "later frames draw the uploaded copy";

  // What comes back of another size (or nothing) is not uploaded in its place.
  auto odd = Picture(false);
  odd->remake = [] { return std::make_shared<Texture>(2, 2); };
  // This first Get frees the 4 × 4 pixels, so the next cache has only remake to turn to, and its 2
  // × 2 picture does not match.
  ASSERT_NE(first.Get(odd), 0u);
  gl::TextureCache last;
  EXPECT_EQ(last.Get(odd), 0u);
}

}  // namespace
}  // namespace fc::test
