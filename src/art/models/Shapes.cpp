#include "src/art/models/Shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace game::art {

fc::Mesh FlatRings(const std::vector<RingStop>& stops, int segments, const std::string& name) {
  fc::Mesh m;
  m.name = name;
  if (stops.size() < 2 || segments < 3) return m;
  const float lift = 0.01f;  // above the ground it lies on
  for (size_t s = 0; s < stops.size(); ++s) {
    const RingStop& stop = stops[s];
    for (int i = 0; i <= segments; ++i) {
      float a = 2.f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
      m.positions.push_back({std::cos(a) * stop.radius, lift, std::sin(a) * stop.radius});
      m.normals.push_back(fc::kUp);
      m.uvs.push_back(
          {0.5f + 0.5f * std::cos(a) * stop.radius, 0.5f + 0.5f * std::sin(a) * stop.radius});
      m.colors.push_back(stop.color);
    }
  }
  const auto stride = static_cast<uint32_t>(segments + 1);
  auto add = [&m](uint32_t a, uint32_t b, uint32_t c) {
    fc::Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(n) < 1e-12f) return;
    // Front faces point up: cross(b - a, c - a) along +Y.
    if (n.y < 0.f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  };
  for (uint32_t s = 0; s + 1 < stops.size(); ++s) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
      uint32_t in0 = s * stride + i, in1 = in0 + 1, out0 = in0 + stride, out1 = out0 + 1;
      add(in0, out0, out1);
      add(in0, out1, in1);
    }
  }
  return m;
}

namespace {

// The colour the stops give at radius `r`: blended between the two stops around it.
fc::Vec4 RingColorAt(const std::vector<RingStop>& stops, float r) {
  if (stops.empty()) return fc::Vec4(0.f);
  if (r <= stops.front().radius) return stops.front().color;
  for (size_t s = 1; s < stops.size(); ++s) {
    const RingStop &in = stops[s - 1], &out = stops[s];
    if (r > out.radius) continue;
    float span = out.radius - in.radius;
    float t = span > 1e-9f ? (r - in.radius) / span : 1.f;
    return in.color + (out.color - in.color) * t;
  }
  return stops.back().color;
}

// A quarter picture of `size` texels puts the centre of its first texel on the axis and that of
// its last at radius 1 (the square's edge along an axis): the linear filter never reaches past
// the quarter into its neighbour in the atlas, on the seam between quarters nor at the edge.
float TexelSpan(int size) { return static_cast<float>(std::max(size, 2) - 1); }

}  // namespace

void PaintRings(fc::Texture& atlas, bool fromRight, int size, const std::vector<RingStop>& stops) {
  const float span = TexelSpan(size);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float x = static_cast<float>(i) / span, z = static_cast<float>(j) / span;
      // Rows from the top: the bottom row (v = 0) is at the centre.
      atlas.SetPixel(fromRight ? atlas.width() - 1 - i : i, atlas.height() - 1 - j,
                     RingColorAt(stops, std::hypot(x, z)));
    }
}

fc::Mesh RingSquare(bool fromRight, int size, int atlasWidth, const std::string& name) {
  fc::Mesh m;
  m.name = name;
  const float span = TexelSpan(size), width = static_cast<float>(atlasWidth);
  // The centre of the axis's texel, and the step to the texel at radius 1.
  const float u0 = fromRight ? (width - 0.5f) / width : 0.5f / width;
  const float v0 = 0.5f / static_cast<float>(size);
  const float du = (fromRight ? -span : span) / width, dv = span / static_cast<float>(size);
  const float lift = 0.01f;  // as FlatRings
  // A 3 × 3 grid: the centre, the middles of the sides and the corners, the texture coordinates
  // by the distance from the axes. The quarters share the vertices on their seams (the same
  // coordinates on both sides), so the rasteriser meets no two copies of an edge.
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      float x = static_cast<float>(i), z = static_cast<float>(j);
      m.positions.push_back({x, lift, z});
      m.normals.push_back(fc::kUp);
      m.uvs.push_back({u0 + std::abs(x) * du, v0 + std::abs(z) * dv});
      m.colors.push_back(fc::Vec4(1.f));
    }
  auto at = [](int i, int j) { return static_cast<uint32_t>((j + 1) * 3 + (i + 1)); };
  for (int sx : {1, -1})
    for (int sz : {1, -1}) {
      const uint32_t centre = at(0, 0), side = at(sx, 0), corner = at(sx, sz), end = at(0, sz);
      // Front faces point up: cross(b - a, c - a) along +Y, whichever way the quarter is turned.
      for (auto [b, c] : {std::pair{side, corner}, {corner, end}}) {
        if (glm::cross(m.positions[b] - m.positions[centre], m.positions[c] - m.positions[centre])
                .y < 0.f)
          std::swap(b, c);
        m.indices.insert(m.indices.end(), {centre, b, c});
      }
    }
  return m;
}

void ScaleMesh(fc::Mesh& mesh, float factor) {
  for (fc::Vec3& p : mesh.positions) p *= factor;
  mesh.MarkChanged();
}

}  // namespace game::art
