// Streamed uploads: a fresh store of the right size, then the bytes in small pieces that
// together are exactly the data, in place. Checked against a recording stand-in for the two GL
// entry points (no GL context needed).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLStream.h"

namespace fc::test {
namespace {

struct Store {
  GLenum target = 0, usage = 0;
  size_t size = 0;
};
struct Piece {
  GLenum target = 0;
  size_t offset = 0, size = 0;
};

// What the stand-ins saw, and the buffer's bytes as the pieces left them.
struct Recorder {
  std::vector<Store> stores;
  std::vector<Piece> pieces;
  std::vector<uint8_t> bytes;
};
Recorder* g_recorder = nullptr;

void APIENTRY FakeBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  EXPECT_EQ(data, nullptr) << "the store is made empty and filled in pieces";
  g_recorder->stores.push_back({target, usage, size_t(size)});
  g_recorder->bytes.assign(size_t(size), 0);
}

void APIENTRY FakeBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  g_recorder->pieces.push_back({target, size_t(offset), size_t(size)});
  ASSERT_LE(size_t(offset) + size_t(size), g_recorder->bytes.size()) << "a piece past the store";
  const auto* from = static_cast<const uint8_t*>(data);
  std::copy(from, from + size, g_recorder->bytes.begin() + offset);
}

class StreamUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    savedData_ = gl::BufferData;
    savedSubData_ = gl::BufferSubData;
    gl::BufferData = FakeBufferData;
    gl::BufferSubData = FakeBufferSubData;
    g_recorder = &recorder;
  }
  void TearDown() override {
    gl::BufferData = savedData_;
    gl::BufferSubData = savedSubData_;
    g_recorder = nullptr;
  }
  Recorder recorder;

 private:
  PFNGLBUFFERDATAPROC savedData_ = nullptr;
  PFNGLBUFFERSUBDATAPROC savedSubData_ = nullptr;
};

TEST_F(StreamUpload, PiecesCoverTheDataExactlyAndStaySmall) {
  // Sizes around the piece size, where an off-by-one would lose or repeat bytes.
  for (size_t bytes : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097),
                       size_t(3 * 4096 + 5), size_t(100000)}) {
    SCOPED_TRACE(bytes);
    recorder = {};
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i * 7 + i / 251);
    size_t capacity = 0;
    gl::UploadStreamed(GL_ARRAY_BUFFER, capacity, data.data(), bytes);
    ASSERT_EQ(recorder.stores.size(), 1u);
    EXPECT_EQ(recorder.stores[0].size, bytes);
    EXPECT_EQ(recorder.stores[0].usage, GLenum(GL_STREAM_DRAW));
    size_t next = 0;
    for (const Piece& p : recorder.pieces) {
      EXPECT_EQ(p.target, GLenum(GL_ARRAY_BUFFER));
      EXPECT_EQ(p.offset, next) << "pieces follow one another";
      EXPECT_GT(p.size, 0u);
      EXPECT_LE(p.size, 4096u) << "a large piece makes a threaded driver wait";
      next = p.offset + p.size;
    }
    EXPECT_EQ(next, bytes);
    EXPECT_EQ(recorder.bytes, data);
  }
}

TEST_F(StreamUpload, TheStoreGrowsByDoublingAndNeverShrinks) {
  // Each upload in turn: its size, then the store the buffer is given.
  struct Step {
    size_t bytes, store;
  };
  const Step steps[] = {{1000, 1000}, {500, 1000}, {1500, 2000}, {2001, 4000}, {9000, 9000}};
  std::vector<uint8_t> data(9000, 1);
  size_t capacity = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.bytes);
    recorder = {};
    gl::UploadStreamed(GL_PIXEL_UNPACK_BUFFER, capacity, data.data(), s.bytes, GL_STATIC_DRAW);
    ASSERT_EQ(recorder.stores.size(), 1u);
    EXPECT_EQ(recorder.stores[0].size, s.store);
    EXPECT_EQ(recorder.stores[0].target, GLenum(GL_PIXEL_UNPACK_BUFFER));
    EXPECT_EQ(recorder.stores[0].usage, GLenum(GL_STATIC_DRAW));
    EXPECT_EQ(capacity, s.store);
  }
}

}  // namespace
}  // namespace fc::test
