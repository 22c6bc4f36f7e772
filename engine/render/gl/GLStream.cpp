#include "engine/render/gl/GLStream.h"

#include <algorithm>

namespace fc::gl {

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
  size_t bytes = floats.size() * sizeof(float);
  // A fresh store every upload (orphaning): the driver may still be reading last frame's data.
  if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
  BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), floats.data());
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
