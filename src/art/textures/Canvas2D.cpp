/*
 * Paints pictures on the CPU into a buffer of float colours with straight alpha. A shape is a
 * function from a point to its signed distance in pixels, negative inside, and the combinators
 * wrap copies of other shapes. The canvas samples a shape at pixel centres, turns distance into
 * coverage and blends the colour over what is there, so later calls land on top. ToTexture turns
 * the result into bytes.
 */
#include "src/art/textures/Canvas2D.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/BuiltinTextures.h"

namespace game::art {

using fc::Vec2;
using fc::Vec4;

namespace sdf {

Sdf Circle(Vec2 center, float radius) {
  return [=](Vec2 p) { return glm::length(p - center) - radius; };
}

Sdf Ellipse(Vec2 center, Vec2 radii) {
  return [=](Vec2 p) {
    // Scaled circle distance, corrected by the local stretch: close enough for painting.
    Vec2 q = (p - center) / radii;
    float k = glm::length(q);
    // At the centre k is 0 and the division below would fail; the nearest edge is the smaller
    // radius away.
    if (k < 1e-6f) return -std::min(radii.x, radii.y);
    Vec2 grad = q / (radii * k);
    return (k - 1.f) / std::max(glm::length(grad), 1e-6f);
  };
}

Sdf RoundedRect(Vec2 center, Vec2 halfSize, float radius) {
  return [=](Vec2 p) { return fc::RoundedRectDistance(p - center, halfSize, radius); };
}

Sdf Polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](Vec2 p) {
    const size_t n = pts.size();
    if (n < 3) return 1e9f;
    float d = glm::dot(p - pts[0], p - pts[0]);
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included. d stays squared
    // until the root at the end.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      Vec2 e = pts[j] - pts[i], w = p - pts[i];
      // Nearest point on the edge, clamped to its ends; the floor keeps two equal points in a row
      // from dividing by zero.
      Vec2 b = w - e * fc::Clamp01(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f));
      d = std::min(d, glm::dot(b, b));
      // Crossing number along +x.
      bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
      // Using >= at one end and < at the other counts a shared corner once. An odd number of
      // crossings means inside.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.f : 1.f) * std::sqrt(d);
  };
}

Sdf Star(Vec2 center, float outer, float inner, int points) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at -90 degrees, which is up because y grows downwards. Five points make ten corners,
    // 36 degrees apart, outer and inner in turn.
    float a = -glm::half_pi<float>() +
              glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
    float r = i % 2 == 0 ? outer : inner;
    pts.push_back(center + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return Polygon(std::move(pts));
}

Sdf Outline(Sdf shape, float width) {
  // The band is centred on the edge: width 3 reaches 1.5 pixels to either side.
  return [=](Vec2 p) { return std::abs(shape(p)) - width * 0.5f; };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Sdf Subtract(Sdf a, Sdf cut) {
  // Negating the cut swaps its inside and outside, so a point must be in a and out of the cut.
  return [=](Vec2 p) { return std::max(a(p), -cut(p)); };
}

Sdf Intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

Sdf Offset(Sdf shape, float grow) {
  return [=](Vec2 p) { return shape(p) - grow; };
}

}  // namespace sdf

// The buffer is sized from the clamped members, so width_ and height_ must be declared before
// pixels_.
Canvas2D::Canvas2D(int width, int height, Vec4 fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_ * height_), fill) {}

Vec4 Canvas2D::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Vec4(0.f);
  return pixels_[static_cast<size_t>(y * width_ + x)];
}

void Canvas2D::Set(int x, int y, Vec4 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y * width_ + x)] = c;
}

void Canvas2D::Blend(int x, int y, Vec4 c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float a = fc::Clamp01(c.a * coverage);
  if (a <= 0.f) return;
  Vec4& d = pixels_[static_cast<size_t>(y * width_ + x)];
  // "Over" with straight alpha.
  float outA = a + d.a * (1.f - a);
  if (outA <= 1e-6f) return;
  // Dividing by outA undoes the alpha weighting: white at 0.5 over an empty pixel stays full white
  // with alpha 0.5 and does not turn grey.
  fc::Vec3 rgb = (fc::Vec3(c) * a + fc::Vec3(d) * d.a * (1.f - a)) / outA;
  d = Vec4(rgb, outA);
}

void Canvas2D::Fill(const Sdf& shape, Vec4 color, float feather, PixelBox box) {
  Fill(
      shape, [color](Vec2) { return color; }, feather, box);
}

void Canvas2D::Fill(const Sdf& shape, const std::function<Vec4(Vec2)>& color, float feather,
                    PixelBox box) {
  feather = std::max(feather, 1e-3f);
  const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  const int x1 = std::min(box.x1, width_), y1 = std::min(box.y1, height_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      float d = shape(p);
      // The soft edge is centred on distance 0: with feather 2, distance -1 gives 1, 0 gives 0.5
      // and 1 gives 0.
      float cov = fc::Clamp01(0.5f - d / feather);
      if (cov > 0.f) Blend(x, y, color(p), cov);
    }
}

void Canvas2D::FillVertical(const Sdf& shape, Vec4 top, Vec4 bottom, float y0, float y1,
                            float feather) {
  // A span near zero would divide by zero; a negative one is kept and turns the gradient over.
  float span = std::abs(y1 - y0) > 1e-6f ? y1 - y0 : 1.f;
  Fill(
      shape, [=](Vec2 p) { return glm::mix(top, bottom, fc::Clamp01((p.y - y0) / span)); },
      feather);
}

void Canvas2D::Shadow(const Sdf& shape, Vec4 color, float blur, Vec2 offset) {
  blur = std::max(blur, 1.f);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      // Sampling at p - offset moves the shadow by +offset.
      float d = shape(p - offset);
      float cov = fc::Clamp01(0.5f - d / blur);
      cov = cov * cov * (3.f - 2.f * cov);
      if (cov > 0.f) Blend(x, y, color, cov);
    }
}

void Canvas2D::Glow(Vec2 center, float radius, Vec4 color) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      float t = 1.f - glm::length(p - center) / std::max(radius, 1e-3f);
      // Squared falloff: halfway out the glow has a quarter of its strength, and it reaches zero
      // at the radius.
      if (t > 0.f) Blend(x, y, color, t * t);
    }
}

std::shared_ptr<fc::Texture> Canvas2D::ToTexture(const std::string& name) const {
  auto tex = std::make_shared<fc::Texture>(width_, height_);
  tex->name = name;
  std::vector<uint8_t>& px = tex->mutablePixels();
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Vec4& c = pixels_[i];
    px[i * 4 + 0] = fc::ToByte(c.r);
    px[i * 4 + 1] = fc::ToByte(c.g);
    px[i * 4 + 2] = fc::ToByte(c.b);
    px[i * 4 + 3] = fc::ToByte(c.a);
  }
  return tex;
}

}  // namespace game::art
