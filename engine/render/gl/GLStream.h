// A vertex buffer refilled every frame (particles, trails, interface quads) with a fixed layout
// of float attributes.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/render/gl/GLApi.h"

namespace fc::gl {

class StreamBuffer {
 public:
  ~StreamBuffer();
  // `sizes`: the float count of each attribute, bound to locations 0, 1, 2 … in order.
  void Init(std::initializer_list<int> sizes);
  // Uploads `floats` and draws them as triangles.
  void DrawTriangles(const std::vector<float>& floats);
  int floatsPerVertex() const { return stride_; }

 private:
  GLuint vao_ = 0, vbo_ = 0;
  int stride_ = 0;
  size_t capacity_ = 0;
};

}  // namespace fc::gl
