/*
 * Draws single pictures of two looping scenes. DrawPromoClipFrame turns the picture number into a
 * phase, the part of a full turn reached so far, and hands it to the scene of the style. All
 * motion comes from that phase, which enters the sines and cosines only in whole multiples; a
 * fractional multiple would make the loop jump at its end. Nothing is carried from one picture to
 * the next, so they can be drawn in any order. Within a scene the order of the fills is the depth
 * order, far things first.
 */
#include "src/art/textures/PromoClips.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "src/art/textures/Canvas2D.h"

namespace game::art {

using fc::Vec2;
using fc::Vec4;

namespace {

constexpr float kTau = glm::two_pi<float>();

// The region under a wave line y = base + amp·sin(k·x + phase) (y grows downwards).
Sdf Below(float base, float amp, float k, float phase) {
  // The value is the height of the point above the line, negative inside the region: with base 100
  // and no wave, y = 130 gives -30. It is measured straight up, not to the nearest point of the
  // curve, which is close enough for flat waves. The numbers are captured by value because the
  // returned function outlives this call.
  return [=](Vec2 p) { return base + amp * std::sin(k * p.x + phase) - p.y; };
}

// A lighthouse on a rock at dusk, its beam sweeping over the waves, a boat riding them.
void DrawTidewatch(Canvas2D& img, float phase) {
  const float w = float(img.width()), h = float(img.height());
  // The second argument is half the size, so this rectangle is twice as large as the canvas and
  // its edges stay out of the picture.
  Sdf all = sdf::RoundedRect({w / 2, h / 2}, {w, h}, 0.f);
  // The gradient ends at 0.6 of the height, just above the crests of the farthest swell at about
  // 0.61.
  img.FillVertical(all, {0.16f, 0.12f, 0.38f, 1.f}, {0.98f, 0.56f, 0.36f, 1.f}, 0.f, h * 0.6f);
  img.Glow({w * 0.72f, h * 0.52f}, w * 0.35f, {1.f, 0.8f, 0.45f, 0.55f});
  img.Fill(sdf::Circle({w * 0.72f, h * 0.52f}, w * 0.1f), {1.f, 0.9f, 0.55f, 1.f});

  // The beam, under the tower, swinging to and fro once a loop.
  const Vec2 lamp{w * 0.26f, h * 0.29f};
  const float swing = 0.9f * std::sin(phase);
  const float reach = w * 1.2f, spread = 0.16f;
  for (float side : {-1.f, 1.f}) {
    // The left beam starts at half a turn and swings the opposite way, so the two are mirror
    // images and their tips rise and sink together.
    const float a = (side < 0 ? glm::pi<float>() : 0.f) + swing * side;
    // The vertical part is cut to 0.35, which flattens the sweep: at the full swing of 0.9 the
    // middle of the beam drops 0.78 × 0.35 = 0.27 of its reach.
    Vec2 p1 = lamp + reach * Vec2(std::cos(a - spread), std::sin(a - spread) * 0.35f);
    Vec2 p2 = lamp + reach * Vec2(std::cos(a + spread), std::sin(a + spread) * 0.35f);
    img.Fill(sdf::Polygon({lamp, p1, p2}), {1.f, 0.95f, 0.7f, 0.28f}, 6.f);
  }

  // Rock and tower: a tapering body in red and white bands, the lamp room on top.
  img.Fill(sdf::Ellipse({w * 0.26f, h * 0.66f}, {w * 0.2f, h * 0.08f}), {0.22f, 0.2f, 0.26f, 1.f});
  Sdf tower = sdf::Polygon({{w * 0.2f, h * 0.64f},
                            {w * 0.32f, h * 0.64f},
                            {w * 0.295f, h * 0.33f},
                            {w * 0.225f, h * 0.33f}});
  img.Fill(tower, {0.96f, 0.95f, 0.92f, 1.f});
  for (int band = 0; band < 3; ++band) {
    // The bands start at 0.36, 0.46 and 0.56 of the height and are 0.05 high, leaving white gaps
    // of the same height. They are wider than the tower, and the intersection trims them to its
    // taper.
    const float y = h * (0.36f + 0.1f * float(band));
    img.Fill(sdf::Intersect(
                 tower, sdf::RoundedRect({w * 0.26f, y + h * 0.025f}, {w * 0.1f, h * 0.025f}, 0.f)),
             {0.86f, 0.2f, 0.22f, 1.f});
  }
  // Runs between 0.5 and 1 four times a loop, so the glow's opacity moves between 0.4 and 0.8.
  const float pulse = 0.75f + 0.25f * std::sin(phase * 4.f);
  img.Glow(lamp, w * 0.12f, {1.f, 0.92f, 0.5f, 0.8f * pulse});
  img.Fill(sdf::RoundedRect(lamp, {w * 0.04f, h * 0.035f}, 2.f), {1.f, 0.93f, 0.55f, 1.f});
  img.Fill(
      sdf::Polygon({{w * 0.205f, h * 0.255f}, {w * 0.315f, h * 0.255f}, {w * 0.26f, h * 0.2f}}),
      {0.3f, 0.22f, 0.3f, 1.f});

  // Three swells, the far ones slower, each an exact number of turns a loop.
  const Vec4 sea[] = {
      {0.1f, 0.35f, 0.55f, 1.f}, {0.08f, 0.45f, 0.62f, 1.f}, {0.12f, 0.58f, 0.7f, 1.f}};
  // Each swell fills everything below its line with an opaque colour, so they must go from far to
  // near. They show 1.5, 2.5 and 3.5 waves across the width.
  for (int i = 0; i < 3; ++i) {
    const float base = h * (0.62f + 0.1f * float(i));
    img.Fill(Below(base, h * (0.012f + 0.008f * float(i)), kTau * (1.5f + float(i)) / w,
                   phase * float(i + 1) + float(i)),
             sea[i]);
    if (i == 1) {
      // The boat rides the middle swell.
      const float x = w * 0.68f;
      // The same wave as the fill above for i = 1: height 0.02 h, 2.5 waves across, phase doubled
      // plus 1. Change one without the other and the boat leaves the water.
      const float y = base + h * 0.02f * std::sin(kTau * 2.5f / w * x + phase * 2.f + 1.f);
      const float tilt = 0.08f * std::cos(phase * 2.f + 1.f);
      // Turns an offset by the tilt with the small-angle form (sine = tilt, cosine = 1). At no
      // more than 0.08 radians this stretches the boat by about 0.3 percent.
      auto at = [&](float dx, float dy) { return Vec2{x + dx - tilt * dy, y + dy + tilt * dx}; };
      img.Fill(sdf::Polygon({at(-w * 0.09f, -h * 0.02f), at(w * 0.09f, -h * 0.02f),
                             at(w * 0.06f, h * 0.025f), at(-w * 0.06f, h * 0.025f)}),
               {0.45f, 0.25f, 0.15f, 1.f});
      img.Fill(sdf::Polygon({at(0.f, -h * 0.03f), at(0.f, -h * 0.17f), at(w * 0.07f, -h * 0.04f)}),
               {0.98f, 0.96f, 0.9f, 1.f});
    }
  }
  // Glints on the water, blinking in turn.
  for (int i = 0; i < 6; ++i) {
    const float a = 0.5f + 0.5f * std::sin(phase * 2.f + float(i) * 1.7f);
    img.Fill(sdf::Ellipse({w * (0.1f + 0.15f * float(i)), h * (0.8f + 0.03f * float(i % 3))},
                          {w * 0.025f, h * 0.006f}),
             {1.f, 0.95f, 0.8f, 0.7f * a});
  }
}

// A chef's planet: a round pot of a world under a tall hat, ingredients circling it on a ring.
void DrawOrbitchef(Canvas2D& img, float phase) {
  const float w = float(img.width()), h = float(img.height());
  Sdf all = sdf::RoundedRect({w / 2, h / 2}, {w, h}, 0.f);
  img.FillVertical(all, {0.05f, 0.04f, 0.16f, 1.f}, {0.16f, 0.08f, 0.3f, 1.f}, 0.f, h);
  // Stars twinkling, each at its own pace (whole turns a loop).
  for (int i = 0; i < 24; ++i) {
    // The steps are not simple fractions of the canvas, so the remainders scatter the stars, yet
    // they depend only on i and each star keeps its place in every picture. Star 1 lands at about
    // 0.05 of the width and 0.95 of the height.
    const float x = std::fmod(float(i) * 0.618034f * w * 1.7f, w);
    const float y = std::fmod(float(i) * 0.41421f * h * 2.3f, h);
    const float a = 0.45f + 0.55f * std::sin(phase * float(1 + i % 3) + float(i));
    img.Fill(sdf::Star({x, y}, w * 0.012f, w * 0.005f, 4), {1.f, 0.95f, 0.85f, a});
  }
  const Vec2 c{w * 0.5f, h * 0.56f};
  const float r = w * 0.2f;
  img.Glow(c, r * 2.f, {1.f, 0.5f, 0.3f, 0.35f});

  struct Item {
    Vec4 color;
    int shape;  // 0 round, 1 wedge, 2 leaf
  };
  const Item items[] = {{{0.9f, 0.18f, 0.16f, 1.f}, 0},
                        {{1.f, 0.82f, 0.25f, 1.f}, 1},
                        {{0.35f, 0.78f, 0.3f, 1.f}, 2}};
  const Vec2 orbit{w * 0.4f, h * 0.12f};
  // Paints ingredient i at ring angle a. The sine of the angle sets both height and size, since
  // lower on the ring means nearer: the size is 0.062 of the width at the lowest point and 0.038
  // at the highest.
  auto drawItem = [&](int i, float a) {
    const Vec2 p = c + Vec2(orbit.x * std::cos(a), orbit.y * std::sin(a));
    const float s = w * (0.05f + 0.012f * std::sin(a));  // nearer is larger
    const float spin = a * 2.f;
    switch (items[i].shape) {
      case 0:
        img.Fill(sdf::Circle(p, s), items[i].color);
        img.Fill(sdf::Star(p - Vec2(0.f, s * 0.8f), s * 0.5f, s * 0.2f, 5),
                 {0.2f, 0.6f, 0.2f, 1.f});
        break;
      case 1: {
        std::vector<Vec2> wedge;
        for (int k = 0; k < 3; ++k) {
          const float t = spin + kTau * float(k) / 3.f;
          wedge.push_back(p + s * 1.2f * Vec2(std::cos(t), std::sin(t)));
        }
        img.Fill(sdf::Polygon(wedge), items[i].color);
        break;
      }
      default:
        // Two circles of radius s with centres s apart share a pointed lens s wide.
        img.Fill(sdf::Intersect(sdf::Circle(p + Vec2(s * 0.5f, 0.f), s),
                                sdf::Circle(p - Vec2(s * 0.5f, 0.f), s)),
                 items[i].color);
        break;
    }
  };
  auto angleOf = [&](int i) { return phase + kTau * float(i) / 3.f; };
  // The far half of the ring goes behind the planet.
  for (int i = 0; i < 3; ++i)
    if (std::sin(angleOf(i)) < 0) drawItem(i, angleOf(i));
  // The whole ring is painted after the far ingredients and before the planet, so the disc covers
  // the part of the line that crosses it.
  img.Fill(sdf::Outline(sdf::Ellipse(c, orbit), w * 0.006f), {1.f, 0.85f, 0.6f, 0.35f});
  img.Shadow(sdf::Circle(c, r), {0.f, 0.f, 0.f, 0.5f}, 10.f, {0.f, 4.f});
  img.Fill(sdf::Circle(c, r), [&](Vec2 p) {
    const float t = glm::clamp((p.y - (c.y - r)) / (2 * r), 0.f, 1.f);
    return glm::mix(Vec4{1.f, 0.55f, 0.3f, 1.f}, Vec4{0.7f, 0.2f, 0.25f, 1.f}, t);
  });
  // Its pot handles and a stirring swirl.
  img.Fill(sdf::RoundedRect(c + Vec2(-r * 1.05f, 0.f), {r * 0.18f, r * 0.08f}, r * 0.06f),
           {0.4f, 0.3f, 0.35f, 1.f});
  img.Fill(sdf::RoundedRect(c + Vec2(r * 1.05f, 0.f), {r * 0.18f, r * 0.08f}, r * 0.06f),
           {0.4f, 0.3f, 0.35f, 1.f});
  // The negative angle makes the swirl turn against the ring, twice a loop.
  const Vec2 swirl = c + r * 0.45f * Vec2(std::cos(-phase * 2.f), std::sin(-phase * 2.f));
  img.Fill(sdf::Circle(swirl, r * 0.16f), {1.f, 0.75f, 0.45f, 0.8f});
  // The hat, bobbing.
  const Vec2 hat = c - Vec2(0.f, r * (1.05f + 0.06f * std::sin(phase * 2.f)));
  Sdf puff = sdf::Union(sdf::Union(sdf::Circle(hat + Vec2(-r * 0.35f, -r * 0.35f), r * 0.32f),
                                   sdf::Circle(hat + Vec2(r * 0.35f, -r * 0.35f), r * 0.32f)),
                        sdf::Circle(hat + Vec2(0.f, -r * 0.55f), r * 0.38f));
  Sdf band = sdf::RoundedRect(hat, {r * 0.45f, r * 0.2f}, r * 0.05f);
  img.Fill(sdf::Union(puff, band), {0.98f, 0.97f, 0.95f, 1.f});
  img.Fill(sdf::Outline(band, 1.5f), {0.75f, 0.75f, 0.8f, 1.f});
  // The near half goes last, over planet and hat. This test and the earlier one for the far half
  // split the ring exactly, so each ingredient is painted once, also when its sine is 0.
  for (int i = 0; i < 3; ++i)
    if (std::sin(angleOf(i)) >= 0) drawItem(i, angleOf(i));
}

}  // namespace

// The position in this list is the style number. DrawPromoClipFrame sends 0 to the first scene and
// any other valid number to the second, so a third name needs a branch of its own there. The list
// is static, so the returned reference stays valid.
const std::vector<std::string>& PromoClipStyles() {
  static const std::vector<std::string> names{"tidewatch", "orbitchef"};
  return names;
}

std::shared_ptr<fc::Texture> DrawPromoClipFrame(int style, int frame, int frames, int width,
                                                int height) {
  // A count below 1 must be refused before the division and the remainder below.
  if (style < 0 || style >= int(PromoClipStyles().size()) || frames < 1) return nullptr;
  Canvas2D img(width, height, {0.f, 0.f, 0.f, 1.f});
  // The remainder wraps numbers past the end: picture 10 of 8 is picture 2, a quarter turn. The
  // last picture stops one step short of a full turn, so the first is not shown twice.
  const float phase = kTau * float(frame % frames) / float(frames);
  if (style == 0)
    DrawTidewatch(img, phase);
  else
    DrawOrbitchef(img, phase);
  return img.ToTexture(PromoClipStyles()[size_t(style)]);
}

}  // namespace game::art
