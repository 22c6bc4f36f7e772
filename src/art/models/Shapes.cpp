#include "src/art/models/Shapes.h"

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

void ScaleMesh(fc::Mesh& mesh, float factor) {
  for (fc::Vec3& p : mesh.positions) p *= factor;
  mesh.MarkChanged();
}

}  // namespace game::art
