// A multisampled picture drawn in horizontal bands. A CPU rasteriser keeps the multisampled
// targets in ordinary memory (four samples of colour and of depth: 32 bytes a pixel, some 16 MiB
// for a 540 × 960 picture), so it draws the frame one band at a time into targets of one band's
// size and resolves each band into the single-sample picture before drawing the next. Every band
// is drawn with the picture's own viewport moved down by the rows below it, so each sample has
// the position it has in the whole picture; what cannot reach a band is left out of its draws.
// Holds no GL objects, so the layout and the splitting can be checked without a context.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/ViewCulling.h"

namespace fc::gl {

class PictureBands {
 public:
  // Bands at most this tall in multisampled bytes (colour and depth): about 4 MiB, so a 540 × 960
  // picture with four samples is four bands of 240 rows, whose targets take 4 MiB instead of 16.
  // A CPU rasteriser draws one band after the other, each with its own busiest tiles holding up
  // its drawing threads, and runs the vertices of every mesh that spans bands once per band.
  // Measured on a fight of fifteen against fifteen: two bands (with 25000-triangle batches) peak
  // 6 MiB higher than four (with 15000) for frames about a quarter faster; eight bands (25000)
  // 1 MiB lower for frames half as slow again.
  static constexpr size_t kBandBytes = size_t(4) << 20;
  static constexpr int kMaxBands = 32;  // a band set is a 32-bit mask

  PictureBands() = default;
  // The bands of a `width` × `height` picture of `samples` samples a pixel; one band, the whole
  // picture, unless `banded` (a CPU rasteriser) and multisampled.
  PictureBands(int width, int height, int samples, bool banded) {
    height_ = std::max(height, 0);
    rows_ = height_;
    count_ = 1;
    if (!banded || samples <= 1 || width <= 0 || height <= 0) return;
    const size_t perRow = size_t(width) * size_t(samples) * 8;  // RGBA8 and 24-bit depth
    const size_t rows = std::max<size_t>(kBandBytes / perRow, 16);
    count_ = std::clamp(int((size_t(height) + rows - 1) / rows), 1, kMaxBands);
    rows_ = (height + count_ - 1) / count_;
    count_ = (height + rows_ - 1) / rows_;  // rounding up the rows may leave the last band empty
  }

  int count() const { return count_; }
  // Rows of a band's targets (the last band may use fewer).
  int rows() const { return rows_; }
  bool banded() const { return count_ > 1; }
  // The picture rows [first, end) of band `k`, counted from the bottom as GL does.
  int first(int k) const { return k * rows_; }
  int end(int k) const { return std::min(height_, (k + 1) * rows_); }

  // Which bands a placed sphere or box (see ViewCulling.h) may reach in the picture `viewProj`
  // draws: bit k for band k. Conservative like the view's culling: a shape is left out of a band
  // only when it lies wholly above or below it, with a pixel to spare on each side.
  template <class Shape>
  uint32_t Reached(const Mat4& viewProj, const Shape& shape) const {
    if (count_ <= 1) return 1u;
    const Vec4 rowY{viewProj[0][1], viewProj[1][1], viewProj[2][1], viewProj[3][1]};
    const Vec4 rowW{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
    uint32_t mask = 0;
    for (int k = 0; k < count_; ++k) {
      // The band's edges in normalised device y, a pixel beyond its rows: inside where
      // y >= lo·w and y <= hi·w (clip space), two planes facing the band.
      const float lo = -1.f + 2.f * float(first(k) - 1) / float(height_);
      const float hi = -1.f + 2.f * float(end(k) + 1) / float(height_);
      if (!Behind(rowY - rowW * lo, shape) && !Behind(rowW * hi - rowY, shape)) mask |= 1u << k;
    }
    return mask;
  }
  // The same for a mesh's sphere (`centre`, `radius` in its own space) or box (`lo`, `hi`),
  // placed by `model`.
  uint32_t Reached(const Mat4& viewProj, Vec3 centre, float radius, const Mat4& model) const {
    return Reached(viewProj, PlaceSphere(centre, radius, model));
  }
  uint32_t Reached(const Mat4& viewProj, Vec3 lo, Vec3 hi, const Mat4& model) const {
    return Reached(viewProj, PlaceBox(lo, hi, model));
  }

 private:
  int height_ = 0;
  int rows_ = 0;
  int count_ = 1;
};

// Consecutive stretches of a big mesh's triangles, each with a box around its vertices, so a
// band (or the view) can skip the stretches that cannot reach it. The triangles keep their order:
// a mesh whose triangles come place by place (as its builder lays them out) gets compact pieces,
// one whose triangles are scattered gets large ones that are rarely skipped, and drawing the
// pieces that reach a band draws its triangles in the order drawing the whole mesh would.
struct MeshPiece {
  // What a mesh's pieces hold, and the smallest mesh that is split: a piece costs a draw call
  // where it is drawn, and under a few thousand triangles the draws cost more than the vertices
  // they skip.
  static constexpr size_t kTriangles = 1024;
  static constexpr size_t kMinTriangles = 2048;
  size_t firstIndex = 0, indexCount = 0;
  Vec3 lo{0.f}, hi{0.f};  // the box around its vertices
};

// Pieces of `trianglesEach` triangles (the last may have fewer); none for a mesh of fewer than
// `minTriangles` triangles, which is drawn whole.
inline std::vector<MeshPiece> SplitIntoPieces(const std::vector<Vec3>& positions,
                                              const std::vector<uint32_t>& indices,
                                              size_t trianglesEach, size_t minTriangles) {
  std::vector<MeshPiece> pieces;
  const size_t triangles = indices.size() / 3;
  if (trianglesEach == 0 || triangles < std::max<size_t>(minTriangles, 2)) return pieces;
  for (size_t at = 0; at < triangles * 3; at += trianglesEach * 3) {
    MeshPiece p;
    p.firstIndex = at;
    p.indexCount = std::min(trianglesEach * 3, triangles * 3 - at);
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t i = at; i < at + p.indexCount; ++i) {
      if (indices[i] >= positions.size()) continue;  // an invalid index draws nothing
      lo = glm::min(lo, positions[indices[i]]);
      hi = glm::max(hi, positions[indices[i]]);
    }
    if (lo.x > hi.x) lo = hi = Vec3(0.f);
    p.lo = lo;
    p.hi = hi;
    pieces.push_back(p);
  }
  return pieces;
}

// Calls draw(first, count) for each stretch of consecutive items in [first, first + count)
// whose masks hold bit `band`, in their order (indices into `masks`, which holds `size`).
template <class Draw>
void ForEachStretchInBand(const uint32_t* masks, size_t size, size_t first, size_t count, int band,
                          Draw&& draw) {
  const uint32_t bit = 1u << band;
  size_t i = first, end = std::min(first + count, size);
  while (i < end) {
    while (i < end && !(masks[i] & bit)) ++i;
    size_t start = i;
    while (i < end && (masks[i] & bit)) ++i;
    if (i > start) draw(start, i - start);
  }
}

}  // namespace fc::gl
