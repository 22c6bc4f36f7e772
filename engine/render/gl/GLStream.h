// A vertex buffer refilled every frame (particles, trails, interface quads) with a fixed layout
// of float attributes: one upload a frame, then any number of draws from it.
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
  // Uploads `floats` (the whole frame's vertices of this layout, once).
  void Upload(const std::vector<float>& floats);
  // Draws `count` vertices from `first` of the last upload as triangles.
  void Draw(size_t first, size_t count);
  // Uploads `floats` and draws them all as triangles.
  void DrawTriangles(const std::vector<float>& floats);
  int floatsPerVertex() const { return stride_; }

 private:
  GLuint vao_ = 0, vbo_ = 0;
  int stride_ = 0;
  size_t capacity_ = 0;
};

}  // namespace fc::gl
