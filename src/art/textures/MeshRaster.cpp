/*
 * Draws triangles into a supersampled depth buffer, lights the surviving surface and averages down
 * to the requested size. Vertices are rotated and scaled to fit first; the triangle loop then
 * keeps the nearest depth, normal and base colour per sample, and a separate pass turns those into
 * lit colours, so hidden surfaces cost no lighting. The projection is orthographic, which is why
 * weights that are linear on screen can interpolate depth, normals and colours directly. The
 * sample buffers share one index, y * W + x.
 */
#include "src/art/textures/MeshRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::art {

using fc::Vec2;
using fc::Vec3;
using fc::Vec4;

// Coordinates outside the image read as transparent, so a caller may sample past its edges.
fc::Vec4 RasterImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Vec4(0.f);
  return pixels[static_cast<size_t>(y * width + x)];
}

namespace {

// The same soft, toy-like light as the game's mesh shader, seen from +Z.
Vec3 Shade(Vec3 base, Vec3 n, const RasterView& view) {
  const Vec3 lightColor{1.f, 0.97f, 0.9f};
  const Vec3 toCam{0.f, 0.f, 1.f};
  Vec3 L = -glm::normalize(view.lightDir);
  float ndl = glm::dot(n, L);
  // Light wraps past the edge of the lit side: facing the light gives 0.72, side-on still 0.18,
  // and it reaches zero at ndl = -1/3.
  float diffuse = fc::Clamp(ndl * 0.75f + 0.25f, 0.f, 1.f) * 0.72f;
  float sky = 0.5f + 0.5f * n.y;
  Vec3 ambient = view.ambient * (0.65f + 0.35f * sky);
  Vec3 h = glm::normalize(L + toCam);
  float specular = ndl > 0.f ? std::pow(std::max(glm::dot(n, h), 0.f), 24.f) * 0.18f : 0.f;
  float rim = std::pow(1.f - std::max(glm::dot(n, toCam), 0.f), 3.f) * 0.22f;
  return base * (ambient + lightColor * diffuse) + lightColor * (specular + rim * base);
}

}  // namespace

RasterImage RasterizeMesh(const fc::Mesh& mesh, int width, int height, const RasterView& view,
                          int supersample) {
  RasterImage out;
  out.width = std::max(width, 1);
  out.height = std::max(height, 1);
  out.pixels.assign(static_cast<size_t>(out.width * out.height), Vec4(0.f));
  // The image is already sized and cleared here, so a mesh that can't be drawn still yields a
  // picture of the expected size.
  if (mesh.positions.empty() || mesh.indices.empty() || !mesh.Validate()) return out;

  const int ss = std::clamp(supersample, 1, 4);
  const int W = out.width * ss, H = out.height * ss;

  // Into view space, then framed: the larger side of the model fills `fill` of the picture.
  std::vector<Vec3> p(mesh.positions.size()), n(mesh.positions.size());
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (size_t i = 0; i < p.size(); ++i) {
    p[i] = view.rotation * mesh.positions[i];
    // A vertex without a normal is treated as facing the viewer.
    n[i] = i < mesh.normals.size() ? view.rotation * mesh.normals[i] : Vec3(0.f, 0.f, 1.f);
    lo = glm::min(lo, p[i]);
    hi = glm::max(hi, p[i]);
  }
  Vec3 size = hi - lo;
  // One scale for both axes keeps the proportions, and the tighter axis wins. For a 2 × 1 model at
  // W = H = 200 and fill 0.84 it is min(100, 200) * 0.84 = 84, so the model is 168 wide. The floor
  // of 1e-6 guards flat models against division by zero.
  float scale = std::min(static_cast<float>(W) / std::max(size.x, 1e-6f),
                         static_cast<float>(H) / std::max(size.y, 1e-6f)) *
                view.fill;
  Vec2 center{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
  std::vector<Vec3> s(p.size());  // screen x, y (pixels, y down) and depth (larger is nearer)
  for (size_t i = 0; i < p.size(); ++i)
    s[i] = {(p[i].x - center.x) * scale + static_cast<float>(W) * (0.5f + view.shift.x),
            static_cast<float>(H) * (0.5f - view.shift.y) - (p[i].y - center.y) * scale, p[i].z};

  // Depth-tested, then shaded once per visible pixel (not per covered one): the surface's
  // normal and colour are kept and lit at the end.
  std::vector<float> depth(static_cast<size_t>(W * H), -std::numeric_limits<float>::max());
  std::vector<Vec3> normalAt(static_cast<size_t>(W * H));
  std::vector<Vec3> baseAt(static_cast<size_t>(W * H));
  const bool hasColors = mesh.colors.size() == mesh.positions.size();

  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
    const Vec3 a = s[ia], b = s[ib], c = s[ic];
    // Twice the signed area; its sign follows the winding. Dividing by it makes the weights
    // positive inside for either winding, and near-zero slivers are skipped before the division.
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-9f) continue;
    const float inv = 1.f / area;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1) continue;
    const Vec3 ca = hasColors ? Vec3(mesh.colors[ia]) : Vec3(1.f);
    const Vec3 cb = hasColors ? Vec3(mesh.colors[ib]) : Vec3(1.f);
    const Vec3 cc = hasColors ? Vec3(mesh.colors[ic]) : Vec3(1.f);
    // Barycentric weights as edge functions, linear in x: w = (A x + B y + C) / area.
    const float A0 = (b.y - c.y) * inv, B0 = (c.x - b.x) * inv, C0 = (b.x * c.y - b.y * c.x) * inv;
    const float A1 = (c.y - a.y) * inv, B1 = (a.x - c.x) * inv, C1 = (c.x * a.y - c.y * a.x) * inv;
    for (int y = y0; y <= y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f, px0 = static_cast<float>(x0) + 0.5f;
      float w0 = A0 * px0 + B0 * py + C0;
      float w1 = A1 * px0 + B1 * py + C1;
      for (int x = x0; x <= x1; ++x, w0 += A0, w1 += A1) {
        // Both windings are drawn (the depth test sorts the faces).
        float w2 = 1.f - w0 - w1;
        if (w0 < 0.f || w1 < 0.f || w2 < 0.f) continue;
        float z = w0 * a.z + w1 * b.z + w2 * c.z;
        size_t k = static_cast<size_t>(y * W + x);
        // Depth starts at the lowest float, which later also marks samples nothing covered; on a
        // tie the earlier triangle stays.
        if (z <= depth[k]) continue;
        depth[k] = z;
        normalAt[k] = w0 * n[ia] + w1 * n[ib] + w2 * n[ic];
        baseAt[k] = w0 * ca + w1 * cb + w2 * cc;
      }
    }
  }
  std::vector<Vec4> color(static_cast<size_t>(W * H), Vec4(0.f));
  for (size_t k = 0; k < color.size(); ++k) {
    if (depth[k] == -std::numeric_limits<float>::max()) continue;
    Vec3 nn = normalAt[k];
    float len = glm::length(nn);
    nn = len > 1e-8f ? nn / len : Vec3(0.f, 0.f, 1.f);
    // A normal turned away from the viewer is flipped, so back faces are lit as if seen from their
    // front.
    if (nn.z < 0.f) nn = -nn;
    color[k] = Vec4(glm::clamp(Shade(baseAt[k], nn, view), Vec3(0.f), Vec3(1.f)), 1.f);
  }

  // Average each ss × ss block: colour weighted by coverage, alpha the covered share.
  const float inv = 1.f / static_cast<float>(ss * ss);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      Vec4 sum(0.f);
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) {
          const Vec4& c = color[static_cast<size_t>((y * ss + j) * W + x * ss + i)];
          sum += Vec4(Vec3(c) * c.a, c.a);
        }
      Vec4 px(0.f);
      // Dividing by the summed alpha keeps the empty black samples out of the colour: one red
      // sample in a 2 × 2 block gives full red with alpha 0.25, not dark red.
      if (sum.a > 0.f) px = Vec4(Vec3(sum) / sum.a, sum.a * inv);
      out.pixels[static_cast<size_t>(y * out.width + x)] = px;
    }
  return out;
}

}  // namespace game::art
