/*
 * Sends vertex data that changes often to GL and draws it as triangles. Init fixes the float
 * layout once and has to run before the first upload; after that each Upload replaces the whole
 * content, and Draw counts in vertices, not floats.
 */
#include "engine/render/gl/GLStream.h"

#include <algorithm>

namespace fc::gl {

void UploadStreamed(GLenum target, size_t& capacity, const void* data, size_t bytes, GLenum usage) {
  constexpr size_t kPiece = 4096;
  // Grows at least twofold: from 1000, a request for 1100 makes 2000.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  // Null data gives the buffer a fresh store, so draws still queued keep the old one and the
  // writes below need not wait.
  BufferData(target, GLsizeiptr(capacity), nullptr, usage);
  const auto* from = static_cast<const unsigned char*>(data);
  for (size_t at = 0; at < bytes; at += kPiece)
    BufferSubData(target, GLintptr(at), GLsizeiptr(std::min(kPiece, bytes - at)), from + at);
}

StreamBuffer::~StreamBuffer() {
  if (!Loaded()) return;
  if (vao_) DeleteVertexArrays(1, &vao_);
  if (vbo_) DeleteBuffers(1, &vbo_);
}

void StreamBuffer::Init(std::initializer_list<int> sizes) {
  GenVertexArrays(1, &vao_);
  GenBuffers(1, &vbo_);
  BindVertexArray(vao_);
  BindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Counted in floats: sizes 3, 2, 4 give a stride of 9, with byte offsets 0, 12 and 20.
  stride_ = 0;
  for (int s : sizes) stride_ += s;
  GLuint loc = 0;
  size_t offset = 0;
  for (int s : sizes) {
    EnableVertexAttribArray(loc);
    VertexAttribPointer(loc, s, GL_FLOAT, GL_FALSE, GLsizei(stride_ * sizeof(float)),
                        reinterpret_cast<void*>(offset * sizeof(float)));
    offset += size_t(s);
    ++loc;
  }
  BindVertexArray(0);
}

void StreamBuffer::Upload(const std::vector<float>& floats) {
  BindVertexArray(vao_);
  BindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (floats.empty() || !stride_) return;
  UploadStreamed(GL_ARRAY_BUFFER, capacity_, floats.data(), floats.size() * sizeof(float));
}

void StreamBuffer::Draw(size_t first, size_t count) {
  if (!count) return;
  BindVertexArray(vao_);
  DrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
}

void StreamBuffer::DrawTriangles(const std::vector<float>& floats) {
  if (floats.empty() || !stride_) return;
  Upload(floats);
  Draw(0, floats.size() / size_t(stride_));
  BindVertexArray(0);
}

}  // namespace fc::gl
