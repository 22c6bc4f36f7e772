// A small 2D painter over an RGBA float image: shapes given by signed distance functions,
// filled with antialiased edges and composited over what is there, plus gradients and glows.
// Pixel (0, 0) is the top-left corner; y grows downwards, as in the texture's rows.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace game::art {

// Signed distance in pixels from a point to a shape: negative inside.
using Sdf = std::function<float(fc::Vec2)>;

namespace sdf {
Sdf Circle(fc::Vec2 center, float radius);
Sdf Ellipse(fc::Vec2 center, fc::Vec2 radii);
Sdf RoundedRect(fc::Vec2 center, fc::Vec2 halfSize, float radius);
// A closed polygon (any winding).
Sdf Polygon(std::vector<fc::Vec2> points);
// A star with `points` tips between the inner and outer radius, the first tip straight up.
Sdf Star(fc::Vec2 center, float outer, float inner, int points);
// The band of `width` pixels around a shape's edge.
Sdf Outline(Sdf shape, float width);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
Sdf Offset(Sdf shape, float grow);
}  // namespace sdf

// Pixels [x0, x1) × [y0, y1) a drawing is limited to (a small mark need not visit the whole image).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 1 << 30, y1 = 1 << 30;
};

class Canvas2D {
 public:
  Canvas2D(int width, int height, fc::Vec4 fill = fc::Vec4(0.f));

  int width() const { return width_; }
  int height() const { return height_; }
  fc::Vec4 At(int x, int y) const;
  void Set(int x, int y, fc::Vec4 c);
  // Composites `c` over the pixel with `coverage` (0..1).
  void Blend(int x, int y, fc::Vec4 c, float coverage = 1.f);

  // Fills the inside of a shape; `feather` pixels of soft edge (1 is a crisp antialiased one).
  void Fill(const Sdf& shape, fc::Vec4 color, float feather = 1.f, PixelBox box = {});
  // Fills with a colour chosen per pixel.
  void Fill(const Sdf& shape, const std::function<fc::Vec4(fc::Vec2)>& color, float feather = 1.f,
            PixelBox box = {});
  // A vertical gradient from y0 (top colour) to y1 inside the shape.
  void FillVertical(const Sdf& shape, fc::Vec4 top, fc::Vec4 bottom, float y0, float y1,
                    float feather = 1.f);
  // A soft shadow of the shape: blurred by `blur` pixels, moved by `offset`.
  void Shadow(const Sdf& shape, fc::Vec4 color, float blur, fc::Vec2 offset);
  // A radial glow: `color` at the centre fading to nothing at `radius`.
  void Glow(fc::Vec2 center, float radius, fc::Vec4 color);

  // The picture as an 8-bit texture (straight alpha).
  std::shared_ptr<fc::Texture> ToTexture(const std::string& name) const;

 private:
  int width_, height_;
  std::vector<fc::Vec4> pixels_;
};

}  // namespace game::art
