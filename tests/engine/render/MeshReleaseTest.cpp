// Meshes that are only drawn give their vertices up once uploaded: the mesh keeps its counts and
// bounds, copies carry that, and new arrays make it whole again; the cache draws what it has
// and a cache that never had the vertices draws nothing. The cache is checked against recording
// stand-ins for the GL buffer calls (no GL context).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/MeshGen.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLResources.h"
#include "tests/support/GlStandIn.h"

namespace fc::test {
namespace {

Mesh Box() {
  Mesh m = meshgen::Box(Vec3(2.f, 4.f, 6.f));
  m.name = "box";
  return m;
}

TEST(MeshRelease, CountsAndBoundsStayAndNewArraysMakeTheMeshWhole) {
  const Mesh whole = Box();
  Mesh m = whole;
  m.ReleaseData();
  EXPECT_TRUE(m.dataReleased());
  EXPECT_TRUE(m.positions.empty() && m.normals.empty() && m.uvs.empty() && m.colors.empty() &&
              m.indices.empty());
  EXPECT_EQ(m.positions.capacity(), 0u) << "the storage itself is given back";
  EXPECT_EQ(m.vertexCount(), whole.vertexCount());
  EXPECT_EQ(m.triangleCount(), whole.triangleCount());
  EXPECT_EQ(m.bounds().min, whole.bounds().min);
  EXPECT_EQ(m.bounds().max, whole.bounds().max);

  // A copy, or a mesh moved or assigned from it, is as released as it is.
  Mesh copied(m), assigned;
  assigned = m;
  Mesh moved{Mesh(m)};
  for (const Mesh* c : {&copied, &assigned, &moved}) {
    EXPECT_TRUE(c->dataReleased());
    EXPECT_EQ(c->vertexCount(), whole.vertexCount());
    EXPECT_EQ(c->bounds().max, whole.bounds().max);
  }

  const uint64_t version = m.version();
  m.positions = whole.positions;
  m.indices = whole.indices;
  m.MarkChanged();
  EXPECT_FALSE(m.dataReleased());
  EXPECT_GT(m.version(), version) << "a renderer uploads the new arrays";
  EXPECT_EQ(m.vertexCount(), whole.vertexCount());
}

struct Recorder {
  GLuint nextId = 1;
  size_t stores = 0;   // buffer stores made (one for vertices, one for indices per upload)
  size_t bytesIn = 0;  // bytes handed over
};
Recorder* g_recorder = nullptr;

void APIENTRY FakeGen(GLsizei n, GLuint* ids) {
  for (GLsizei i = 0; i < n; ++i) ids[i] = g_recorder->nextId++;
}
void APIENTRY FakeBindVertexArray(GLuint) {}
void APIENTRY FakeBindBuffer(GLenum, GLuint) {}
void APIENTRY FakeBufferData(GLenum, GLsizeiptr, const void*, GLenum) { ++g_recorder->stores; }
void APIENTRY FakeBufferSubData(GLenum, GLintptr, GLsizeiptr size, const void*) {
  g_recorder->bytesIn += size_t(size);
}
void APIENTRY FakeEnable(GLuint) {}
void APIENTRY FakeAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {}

class MeshCacheRelease : public ::testing::Test {
 protected:
  void SetUp() override { g_recorder = &recorder; }
  void TearDown() override { g_recorder = nullptr; }
  static std::shared_ptr<Mesh> Model(bool keep) {
    auto m = std::make_shared<Mesh>(Box());
    m->keepData = keep;
    return m;
  }
  Recorder recorder;

 private:
  GlStandIn<PFNGLGENVERTEXARRAYSPROC> genArrays_{gl::GenVertexArrays, FakeGen};
  GlStandIn<PFNGLGENBUFFERSPROC> genBuffers_{gl::GenBuffers, FakeGen};
  GlStandIn<PFNGLBINDVERTEXARRAYPROC> bindArray_{gl::BindVertexArray, FakeBindVertexArray};
  GlStandIn<PFNGLBINDBUFFERPROC> bindBuffer_{gl::BindBuffer, FakeBindBuffer};
  GlStandIn<PFNGLBUFFERDATAPROC> data_{gl::BufferData, FakeBufferData};
  GlStandIn<PFNGLBUFFERSUBDATAPROC> subData_{gl::BufferSubData, FakeBufferSubData};
  GlStandIn<PFNGLENABLEVERTEXATTRIBARRAYPROC> enable_{gl::EnableVertexAttribArray, FakeEnable};
  GlStandIn<PFNGLVERTEXATTRIBPOINTERPROC> pointer_{gl::VertexAttribPointer, FakeAttribPointer};
};

TEST_F(MeshCacheRelease, DrawnOnlyMeshesAreUploadedWholeThenFreedAndKeepTheirCopy) {
  gl::MeshCache cache;
  auto drawn = Model(false), kept = Model(true);
  const size_t vertices = drawn->vertexCount(), indices = drawn->indices.size();
  const gl::GpuMesh* g = cache.Get(drawn);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(recorder.stores, 2u);
  // Position, normal, uv and colour floats per vertex, then the indices.
  EXPECT_EQ(recorder.bytesIn, vertices * 12 * sizeof(float) + indices * sizeof(uint32_t));
  EXPECT_EQ(g->indexCount, GLsizei(indices));
  EXPECT_NEAR(g->boundsRadius, glm::length(Vec3(1.f, 2.f, 3.f)), 1e-5f);
  EXPECT_TRUE(drawn->dataReleased());
  EXPECT_EQ(cache.Get(drawn), g) << "later frames draw the uploaded copy";
  EXPECT_EQ(recorder.stores, 2u);

  ASSERT_NE(cache.Get(kept), nullptr);
  EXPECT_FALSE(kept->dataReleased());

  // Built anew, the mesh goes up again (and is freed again).
  *drawn = Box();
  drawn->keepData = false;
  ASSERT_NE(cache.Get(drawn), nullptr);
  EXPECT_EQ(recorder.stores, 6u);
  EXPECT_TRUE(drawn->dataReleased());
}

TEST_F(MeshCacheRelease, ACacheThatNeverHadTheReleasedVerticesDrawsNothing) {
  auto drawn = Model(false);
  gl::MeshCache first;
  ASSERT_NE(first.Get(drawn), nullptr);
  const size_t stores = recorder.stores;
  gl::MeshCache second;
  EXPECT_EQ(second.Get(drawn), nullptr) << "nothing read past the freed vertices";
  EXPECT_EQ(second.Get(drawn), nullptr);
  EXPECT_EQ(recorder.stores, stores);
}

}  // namespace
}  // namespace fc::test
