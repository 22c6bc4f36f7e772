/*
 * Paints two square icons from distance-field shapes and returns them as textures, chosen by file
 * name. Each drawing works on its own canvas from back to front: the shared frame, a gradient over
 * the rounded square, then the scenery and the subject, and the canvas becomes a texture at the
 * end. Nothing is cached here, so each PromoImage call with a known name draws again.
 * PromoImageNames and the comparisons in PromoImage must be kept in step, since a listed name
 * without a comparison yields null.
 */
#include "src/art/textures/PromoArt.h"

#include <cmath>

#include "src/art/textures/Canvas2D.h"

namespace game::art {

using fc::Vec2;
using fc::Vec4;

namespace {

constexpr float kS = static_cast<float>(kPromoImageSize);
constexpr float kPi = 3.14159265f;

// The icon's rounded square, with a soft drop shadow and a dark rim.
Sdf IconShape() { return sdf::RoundedRect({kS / 2, kS / 2}, {kS / 2 - 10, kS / 2 - 10}, 48.f); }

// Must come first on a canvas: it fills the square grown by 4 pixels, and the caller's own fill of
// the plain square then covers all but a 4-pixel border of the rim colour.
void Frame(Canvas2D& img, Vec4 rim) {
  img.Shadow(IconShape(), {0.f, 0.f, 0.f, 0.35f}, 8.f, {0.f, 4.f});
  img.Fill(sdf::Offset(IconShape(), 4.f), rim);
}

// A cloud of three puffs on a flat base.
Sdf Cloud(Vec2 c, float r) {
  return sdf::Union(
      sdf::Union(sdf::Circle({c.x - r, c.y}, r * 0.8f), sdf::Circle(c, r)),
      sdf::Union(sdf::Circle({c.x + r, c.y + r * 0.1f}, r * 0.75f),
                 sdf::RoundedRect({c.x, c.y + r * 0.4f}, {r * 1.6f, r * 0.45f}, r * 0.4f)));
}

// Sky Hop: a round hopper leaping over clouds in a morning sky.
std::shared_ptr<fc::Texture> SkyHop() {
  Canvas2D img(kPromoImageSize, kPromoImageSize);
  Frame(img, {0.10f, 0.22f, 0.45f, 1.f});
  // The gradient runs from y = 10 to y = 246, the top and bottom edges of the rounded square (128
  // minus and plus 118).
  img.FillVertical(IconShape(), {0.36f, 0.66f, 0.98f, 1.f}, {0.76f, 0.90f, 1.f, 1.f}, 10.f,
                   kS - 10.f);
  Sdf inside = IconShape();
  img.Glow({190.f, 64.f}, 70.f, {1.f, 0.95f, 0.6f, 0.8f});
  img.Fill(sdf::Intersect(sdf::Circle({190.f, 64.f}, 22.f), inside), {1.f, 0.93f, 0.45f, 1.f});
  for (auto [c, r] : {std::pair{Vec2(70.f, 200.f), 26.f}, std::pair{Vec2(185.f, 180.f), 20.f},
                      std::pair{Vec2(60.f, 96.f), 14.f}}) {
    // A bluish copy 4 pixels lower goes down first; the white cloud then hides all but its lower
    // edge, which reads as shading.
    img.Fill(sdf::Intersect(Cloud({c.x, c.y + 4.f}, r), inside), {0.55f, 0.70f, 0.90f, 0.6f}, 3.f);
    img.Fill(sdf::Intersect(Cloud(c, r), inside), {1.f, 1.f, 1.f, 1.f});
  }
  // The leap's dotted arc.
  for (int i = 0; i < 7; ++i) {
    const float t = static_cast<float>(i) / 6.f;
    // The sine stops at 0.8 of a half turn, so the arc peaks at t = 0.625 (y = 66) and is falling
    // when it ends at about (150, 115), under the ball painted next.
    const Vec2 p{60.f + 90.f * t, 186.f - 120.f * std::sin(kPi * t * 0.8f)};
    img.Fill(sdf::Circle(p, 4.f - 2.f * t), {1.f, 1.f, 1.f, 0.85f});
  }
  // The hopper: an orange ball with eyes and little feet.
  const Vec2 body{150.f, 112.f};
  img.Shadow(sdf::Circle(body, 34.f), {0.f, 0.f, 0.f, 0.3f}, 6.f, {3.f, 6.f});
  // Three pixels wider than the ball filled over it, which leaves a dark outline.
  img.Fill(sdf::Circle(body, 37.f), {0.45f, 0.18f, 0.05f, 1.f});
  img.Fill(sdf::Circle(body, 34.f), [body](Vec2 p) {
    const float t = std::clamp((p.y - body.y + 34.f) / 68.f, 0.f, 1.f);
    return Vec4(1.f, 0.62f - 0.2f * t, 0.18f, 1.f);
  });
  img.Fill(sdf::Ellipse({body.x - 12.f, body.y - 18.f}, {10.f, 6.f}), {1.f, 1.f, 1.f, 0.45f}, 3.f);
  for (float dx : {-11.f, 11.f}) {
    img.Fill(sdf::Ellipse({body.x + dx, body.y - 4.f}, {7.f, 9.f}), {1.f, 1.f, 1.f, 1.f});
    img.Fill(sdf::Circle({body.x + dx + 2.f, body.y - 2.f}, 4.f), {0.1f, 0.1f, 0.15f, 1.f});
  }
  for (float dx : {-16.f, 16.f})
    img.Fill(sdf::Ellipse({body.x + dx, body.y + 36.f}, {11.f, 6.f}), {0.45f, 0.18f, 0.05f, 1.f});
  return img.ToTexture("Promo/skyhop");
}

// Pebble Farm: a sprout among pebbles on a striped field under a green hill.
std::shared_ptr<fc::Texture> PebbleFarm() {
  Canvas2D img(kPromoImageSize, kPromoImageSize);
  Frame(img, {0.18f, 0.30f, 0.10f, 1.f});
  Sdf inside = IconShape();
  img.FillVertical(inside, {0.98f, 0.92f, 0.70f, 1.f}, {0.90f, 0.96f, 0.78f, 1.f}, 10.f, 120.f);
  Sdf hill = sdf::Intersect(sdf::Ellipse({100.f, 170.f}, {170.f, 80.f}), inside);
  img.Fill(hill, {0.45f, 0.74f, 0.30f, 1.f});
  // Far wider than the icon and reaching below it (y = 154 to 266), so only the top edge is the
  // field's own; the icon's outline cuts the other sides.
  Sdf field = sdf::Intersect(sdf::RoundedRect({kS / 2, 210.f}, {kS, 56.f}, 0.f), inside);
  img.Fill(field, [](Vec2 p) {
    // Furrows: bands that lean towards the horizon.
    const float band = std::sin((p.x - 128.f) * 0.08f + p.y * 0.25f);
    return band > 0.f ? Vec4(0.62f, 0.42f, 0.24f, 1.f) : Vec4(0.54f, 0.35f, 0.19f, 1.f);
  });
  // Pebbles of a few greys.
  const struct {
    Vec2 c, r;
    float g;
  } pebbles[] = {{{56.f, 206.f}, {18.f, 11.f}, 0.72f},
                 {{90.f, 226.f}, {13.f, 8.f}, 0.62f},
                 {{178.f, 214.f}, {20.f, 12.f}, 0.80f},
                 {{206.f, 236.f}, {11.f, 7.f}, 0.66f},
                 {{132.f, 238.f}, {15.f, 9.f}, 0.74f}};
  for (const auto& p : pebbles) {
    Sdf stone = sdf::Intersect(sdf::Ellipse(p.c, p.r), inside);
    img.Shadow(stone, {0.f, 0.f, 0.f, 0.35f}, 3.f, {2.f, 3.f});
    img.Fill(stone, [p](Vec2 q) {
      const float t = std::clamp((q.y - p.c.y + p.r.y) / (2.f * p.r.y), 0.f, 1.f);
      // Brightness falls from 1.05 of the pebble's grey at its top to 0.75 at its foot: a grey of
      // 0.80 runs from 0.84 to 0.60.
      const float g = p.g * (1.05f - 0.3f * t);
      return Vec4(g, g * 0.98f, g * 0.95f, 1.f);
    });
  }
  // The sprout: a stem and two leaves.
  img.Fill(sdf::RoundedRect({128.f, 176.f}, {4.f, 30.f}, 4.f), {0.22f, 0.50f, 0.16f, 1.f});
  for (float side : {-1.f, 1.f}) {
    // A leaf is the lens where two circles of radius 34 overlap. Their centres lie about 47 pixels
    // apart, so the lens is about 21 wide; moving them 68 or more apart would leave no leaf.
    Sdf leaf = sdf::Intersect(sdf::Circle({128.f + side * 8.f, 150.f}, 34.f),
                              sdf::Circle({128.f + side * 48.f, 126.f}, 34.f));
    img.Fill(sdf::Offset(leaf, 3.f), {0.16f, 0.38f, 0.12f, 1.f});
    img.FillVertical(leaf, {0.55f, 0.88f, 0.35f, 1.f}, {0.30f, 0.66f, 0.20f, 1.f}, 110.f, 160.f);
  }
  img.Glow({64.f, 60.f}, 40.f, {1.f, 0.9f, 0.4f, 0.7f});
  img.Fill(sdf::Circle({64.f, 60.f}, 16.f), {1.f, 0.85f, 0.35f, 1.f});
  return img.ToTexture("Promo/pebblefarm");
}

}  // namespace

std::vector<std::string> PromoImageNames() { return {"skyhop.png", "pebblefarm.png"}; }

std::shared_ptr<fc::Texture> PromoImage(const std::string& fileName) {
  if (fileName == "skyhop.png") return SkyHop();
  if (fileName == "pebblefarm.png") return PebbleFarm();
  return nullptr;
}

}  // namespace game::art
