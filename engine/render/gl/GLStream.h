// A vertex buffer refilled every frame (particles, trails, interface quads) with a fixed layout
// of float attributes: one upload a frame, then any number of draws from it.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/render/gl/GLApi.h"

namespace fc::gl {

// Gives the buffer bound at `target` a fresh store of at least `bytes` (growing `capacity`, which
// the caller keeps per buffer) and copies `data` to its start. A fresh store every upload
// (orphaning) lets the driver go on reading last frame's data. The copy goes in pieces of a few
// KiB: a driver that queues GL calls for a thread of its own copies small uploads into its queue,
// but finishes everything queued so far on the calling thread before a large one.
void UploadStreamed(GLenum target, size_t& capacity, const void* data, size_t bytes,
                    GLenum usage = GL_STREAM_DRAW);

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
