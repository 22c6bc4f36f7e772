// How many triangles the renderer hands a CPU rasteriser before it waits for them to be drawn.
// Holds no GL objects, so the splitting can be checked without a context.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace fc::gl {

// Whether the GL_RENDERER string names a driver that rasterises on the CPU (Mesa's llvmpipe and
// softpipe, or its older software rasteriser).
inline bool RasterisesOnCpu(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (renderer.find(name) != std::string_view::npos) return true;
  return false;
}

// A CPU rasteriser sorts every triangle it is given into per-tile bins in memory (with the mesh
// program's inputs, some 300 bytes a triangle) and draws the bins only when flushed. Its threads
// draw one batch while the next is binned, so flushing alone does not help: when drawing is the
// slower side (it is, with multisampling) the batches of a whole frame pile up and the bins'
// high-water mark is the frame's every triangle. The renderer hands over a batch after every
// `perWait` triangles and then waits for the batch before it, so two batches at most are
// binned. A GPU driver needs none of this (perWait 0: never wait, draws are not split).
class TriangleBudget {
 public:
  explicit TriangleBudget(size_t perWait = 0) : perWait_(perWait) {}
  size_t perWait() const { return perWait_; }

  // Splits a draw of `instances` instances of a mesh of `trianglesEach` triangles into pieces
  // of whole instances, in their order, each within the budget (one instance at least: a mesh
  // bigger than the budget is a piece of its own), counting each piece. Calls
  // draw(first, count, waitFirst) for each: waitFirst when the batch queued before the piece is
  // to be handed over (and the one before it waited for) first.
  template <class Draw>
  void Split(size_t trianglesEach, size_t instances, Draw&& draw) {
    size_t per = instances;
    if (perWait_ && trianglesEach)
      per = std::clamp<size_t>(perWait_ / trianglesEach, 1, std::max<size_t>(instances, 1));
    for (size_t first = 0; first < instances; first += per) {
      const size_t count = std::min(per, instances - first);
      draw(first, count, Queue(count * trianglesEach));
    }
  }

  // Counts a draw of `triangles`; true when what was queued before it is to be handed over
  // first (the count then starts again from this draw).
  bool Queue(size_t triangles) {
    if (!perWait_) return false;
    const bool wait = queued_ > 0 && queued_ + triangles > perWait_;
    if (wait) queued_ = 0;
    queued_ += triangles;
    return wait;
  }

  // Everything queued has been drawn (a frame presented, the driver waited for).
  void Reset() { queued_ = 0; }

 private:
  size_t perWait_ = 0;
  size_t queued_ = 0;
};

}  // namespace fc::gl
