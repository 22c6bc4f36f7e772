/*
 * Paints pictures procedurally on a Canvas2D, back to front, and returns them as textures. The
 * theme selects colours and motifs, while the gem and coin take no theme. Later fills cover
 * earlier ones, so the order of the calls is part of the picture: shadows come before the bodies
 * that cast them, highlights after. The ground differs in writing a colour to every pixel first
 * and then scattering small marks, each with a pixel box around it to keep the many fills cheap.
 */
#include "src/art/textures/MapTextures.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "src/art/models/FieldLayout.h"
#include "src/art/models/ModelKit.h"
#include "src/art/textures/ArtTextures.h"
#include "src/art/textures/Canvas2D.h"

namespace game::art {

using fc::Vec2;
using fc::Vec4;

namespace {

struct FrameStyle {
  Vec4 idle;      // the frame's colour at rest
  Vec4 selected;  // and highlighted
  Vec4 tint;      // the inside, faint
};

FrameStyle StyleOf(MapTheme theme) {
  switch (theme) {
    case MapTheme::Desert:
      return {{0.6f, 0.38f, 0.2f, 0.85f}, {1.f, 0.62f, 0.12f, 1.f}, {0.75f, 0.5f, 0.28f, 0.16f}};
    case MapTheme::Snowfield:
      return {{0.35f, 0.58f, 0.9f, 0.85f}, {0.25f, 0.9f, 1.f, 1.f}, {0.4f, 0.6f, 0.95f, 0.14f}};
    case MapTheme::Meadow:
    default: return {{1.f, 1.f, 1.f, 0.8f}, {1.f, 0.92f, 0.25f, 1.f}, {1.f, 1.f, 1.f, 0.14f}};
  }
}

Vec4 GroundOf(MapTheme theme) {
  switch (theme) {
    case MapTheme::Desert: return {0.9f, 0.78f, 0.5f, 1.f};
    case MapTheme::Snowfield: return {0.92f, 0.95f, 1.f, 1.f};
    case MapTheme::Meadow:
    default: return {0.42f, 0.72f, 0.32f, 1.f};
  }
}

Vec2 Px(float x, float y) { return {x, y}; }

// The box's right and bottom ends are exclusive, hence the + 1: with p.x = 100.5 and r = 3 it runs
// from 97 to 104 and visits pixels 97 to 103. The radius must take in the shape and its soft edge,
// or the mark is cut off square.
PixelBox Around(Vec2 p, float r) {
  return {static_cast<int>(p.x - r), static_cast<int>(p.y - r), static_cast<int>(p.x + r) + 1,
          static_cast<int>(p.y + r) + 1};
}

}  // namespace

// Matches the name exactly, case included. The output is written on a match alone, so on false the
// caller's value stays as it was, and a null pointer makes this a plain test of the name.
bool ThemeOfMap(const std::string& map, MapTheme* theme) {
  MapTheme t;
  if (map == "Meadow")
    t = MapTheme::Meadow;
  else if (map == "Desert")
    t = MapTheme::Desert;
  else if (map == "Snowfield")
    t = MapTheme::Snowfield;
  else
    return false;
  if (theme) *theme = t;
  return true;
}

std::shared_ptr<fc::Texture> MakeCellFrame(MapTheme theme, bool highlighted) {
  const FrameStyle s = StyleOf(theme);
  const float n = static_cast<float>(kFrameSize);
  const Vec2 c{n * 0.5f, n * 0.5f};
  const Vec4 edge = highlighted ? s.selected : s.idle;
  // Transparent pixels keep the frame's colour so filtering never darkens the edge.
  Canvas2D img(kFrameSize, kFrameSize, Vec4(fc::Vec3(edge), 0.f));
  const float half = n * 0.5f - 14.f, radius = 40.f;
  Sdf box = sdf::RoundedRect(c, {half, half}, radius);
  if (highlighted) {
    img.Shadow(box, Vec4(fc::Vec3(s.selected), 0.55f), 22.f, {0.f, 0.f});
    img.FillVertical(box, Vec4(fc::Vec3(s.selected), 0.42f), Vec4(fc::Vec3(s.selected), 0.22f),
                     c.y - half, c.y + half);
  } else {
    img.FillVertical(box, Vec4(fc::Vec3(s.tint), s.tint.a * 0.6f), s.tint, c.y - half, c.y + half);
  }
  // The band is the box minus a smaller one. The inner corner radius shrinks by 0.6 of the width
  // rather than all of it, from 40 to 28 for the highlighted width of 20, so the band is somewhat
  // thicker at its corners.
  const float width = highlighted ? 20.f : 15.f;
  Sdf band =
      sdf::Subtract(box, sdf::RoundedRect(c, {half - width, half - width}, radius - width * 0.6f));
  // A darker lip under the band gives it thickness, then the band and a fine highlight inside.
  img.Fill(sdf::Subtract(sdf::RoundedRect(c + Vec2(0.f, 4.f), {half, half}, radius),
                         sdf::RoundedRect(c + Vec2(0.f, 4.f), {half - width, half - width},
                                          radius - width * 0.6f)),
           Vec4(fc::Vec3(Shade(edge, 0.55f)), edge.a * 0.5f), 1.5f);
  // Painted after the lip, which sits 4 pixels lower, so the lip shows just along the lower side
  // of the strokes.
  img.FillVertical(band, Lighten(edge, 0.25f), edge, c.y - half, c.y + half, 1.2f);
  img.Fill(sdf::Outline(sdf::RoundedRect(c, {half - width * 0.55f, half - width * 0.55f},
                                         radius - width * 0.4f),
                        2.5f),
           Vec4(1.f, 1.f, 1.f, highlighted ? 0.7f : 0.45f));
  return img.ToTexture(highlighted ? "FrameSelected" : "FrameIdle");
}

// The badge and its rim scale with kIconSize, but the scenes use fixed pixel coordinates, so a new
// size would need them redrawn.
std::shared_ptr<fc::Texture> MakeMapIcon(MapTheme theme) {
  const float n = static_cast<float>(kIconSize);
  const Vec2 c{n * 0.5f, n * 0.5f};
  Canvas2D img(kIconSize, kIconSize, Vec4(1.f, 1.f, 1.f, 0.f));
  const float r = n * 0.5f - 6.f;
  Sdf badge = sdf::Circle(c, r);
  img.Shadow(badge, {0.f, 0.f, 0.f, 0.35f}, 6.f, {0.f, 3.f});
  img.Fill(badge, Vec4(1.f));
  Sdf inner = sdf::Circle(c, r - 6.f);
  // Cuts a shape to the inner disc, so hills wider than the badge end at its round edge.
  auto clip = [&](Sdf s) { return sdf::Intersect(s, inner); };
  const float top = c.y - r, bottom = c.y + r;
  switch (theme) {
    case MapTheme::Meadow: {
      img.FillVertical(inner, {0.35f, 0.68f, 1.f, 1.f}, {0.75f, 0.9f, 1.f, 1.f}, top, bottom);
      img.Glow(Px(88.f, 40.f), 26.f, {1.f, 0.95f, 0.6f, 0.8f});
      img.Fill(clip(sdf::Circle(Px(88.f, 40.f), 12.f)), {1.f, 0.88f, 0.3f, 1.f});
      img.Fill(clip(sdf::Ellipse(Px(30.f, 104.f), {60.f, 30.f})), {0.36f, 0.66f, 0.28f, 1.f});
      img.Fill(clip(sdf::Ellipse(Px(100.f, 110.f), {64.f, 32.f})), {0.45f, 0.78f, 0.33f, 1.f});
      img.Fill(clip(sdf::RoundedRect(Px(44.f, 80.f), {4.f, 12.f}, 2.f)), {0.5f, 0.32f, 0.18f, 1.f});
      img.Fill(clip(sdf::Circle(Px(44.f, 62.f), 16.f)), {0.22f, 0.58f, 0.25f, 1.f});
      img.Fill(clip(sdf::Circle(Px(40.f, 58.f), 7.f)), {0.32f, 0.7f, 0.32f, 1.f});
      for (int i = 0; i < 5; ++i)
        img.Fill(clip(sdf::Circle(
                     Px(70.f + 9.f * static_cast<float>(i), 98.f + 3.f * static_cast<float>(i % 2)),
                     2.5f)),
                 i % 2 ? Vec4(1.f, 1.f, 1.f, 1.f) : Vec4(1.f, 0.85f, 0.3f, 1.f));
      break;
    }
    case MapTheme::Desert: {
      img.FillVertical(inner, {1.f, 0.62f, 0.32f, 1.f}, {1.f, 0.88f, 0.6f, 1.f}, top, bottom);
      img.Glow(Px(64.f, 56.f), 34.f, {1.f, 0.95f, 0.7f, 0.7f});
      img.Fill(clip(sdf::Circle(Px(64.f, 56.f), 17.f)), {1.f, 0.96f, 0.75f, 1.f});
      img.Fill(clip(sdf::Ellipse(Px(24.f, 100.f), {58.f, 24.f})), {0.93f, 0.72f, 0.42f, 1.f});
      img.Fill(clip(sdf::Ellipse(Px(104.f, 108.f), {62.f, 28.f})), {0.98f, 0.82f, 0.52f, 1.f});
      const Vec4 cactus{0.28f, 0.6f, 0.32f, 1.f};
      img.Fill(clip(sdf::RoundedRect(Px(86.f, 76.f), {6.f, 22.f}, 6.f)), cactus);
      img.Fill(clip(sdf::RoundedRect(Px(76.f, 74.f), {4.f, 9.f}, 4.f)), cactus);
      img.Fill(clip(sdf::RoundedRect(Px(79.f, 82.f), {6.f, 3.f}, 3.f)), cactus);
      img.Fill(clip(sdf::RoundedRect(Px(96.f, 70.f), {4.f, 8.f}, 4.f)), cactus);
      img.Fill(clip(sdf::RoundedRect(Px(93.f, 77.f), {6.f, 3.f}, 3.f)), cactus);
      break;
    }
    case MapTheme::Snowfield: {
      img.FillVertical(inner, {0.45f, 0.62f, 0.9f, 1.f}, {0.85f, 0.92f, 1.f, 1.f}, top, bottom);
      img.Fill(clip(sdf::Ellipse(Px(28.f, 104.f), {60.f, 28.f})), {0.86f, 0.92f, 1.f, 1.f});
      img.Fill(clip(sdf::Ellipse(Px(102.f, 110.f), {62.f, 30.f})), {1.f, 1.f, 1.f, 1.f});
      const Vec4 pine{0.14f, 0.42f, 0.34f, 1.f};
      // Three tiers, painted top down and growing wider. Tier 1 has y = 60 and w = 15: its tip is
      // at 52 and its base at 72, so it overlaps tier 0, whose base is at 58. Its snow cap ends at
      // y = 60, where the tier reaches 6 pixels to a side and the cap 6.75, so the snow hangs over
      // slightly.
      for (int i = 0; i < 3; ++i) {
        float y = 46.f + 14.f * static_cast<float>(i), w = 10.f + 5.f * static_cast<float>(i);
        img.Fill(clip(sdf::Polygon({{58.f, y - 8.f}, {58.f + w, y + 12.f}, {58.f - w, y + 12.f}})),
                 pine);
        img.Fill(
            clip(sdf::Polygon({{58.f, y - 8.f}, {58.f + w * 0.45f, y}, {58.f - w * 0.45f, y}})),
            Vec4(1.f));
      }
      img.Fill(clip(sdf::RoundedRect(Px(58.f, 90.f), {3.f, 5.f}, 1.f)), {0.45f, 0.3f, 0.2f, 1.f});
      for (int i = 0; i < 9; ++i)
        img.Fill(clip(sdf::Circle(Px(22.f + 11.f * static_cast<float>(i),
                                     26.f + 37.f * Hash01(static_cast<uint32_t>(i), 9)),
                                  1.5f + Hash01(static_cast<uint32_t>(i), 10) * 1.5f)),
                 Vec4(1.f));
      break;
    }
  }
  // A glossy rim.
  img.Fill(sdf::Outline(sdf::Circle(c, r - 3.f), 6.f), {1.f, 1.f, 1.f, 1.f});
  img.Fill(sdf::Outline(sdf::Circle(c, r), 2.f), {0.f, 0.f, 0.f, 0.25f});
  return img.ToTexture("MapIcon");
}

std::shared_ptr<fc::Texture> MakeGroundTexture(MapTheme theme) {
  const Vec4 g = GroundOf(theme);
  Canvas2D img(kGroundSize, kGroundSize, g);
  const float n = static_cast<float>(kGroundSize);
  for (int y = 0; y < kGroundSize; ++y)
    for (int x = 0; x < kGroundSize; ++x) {
      float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // The world point under this texel: the field's plane maps u along +x and v along +z, and
      // the image's rows run from v = 1 down.
      float wx = -FieldArea::kHalfWidth + 2.f * FieldArea::kHalfWidth * (fx + 0.5f) / n;
      // Row 0 is the far edge, kFarZ, and the added half samples the texel's centre. GroundTone
      // gets world coordinates, which ties its tone to the place on the field rather than to the
      // texture's size.
      float wz = FieldArea::kFarZ - (FieldArea::kFarZ - FieldArea::kNearZ) * (fy + 0.5f) / n;
      const Vec4 tone = GroundTone(g, wx, wz);
      float patch = ValueNoise(fx / 60.f, fy / 60.f, 3);
      float grain = Hash01(static_cast<uint32_t>(y * kGroundSize + x), 8);
      Vec4 c = Shade(tone, 0.97f + 0.08f * patch + 0.04f * (grain - 0.5f));
      if (theme == MapTheme::Desert) {
        // Wind ripples drifting across the sand.
        float ripple = std::sin(fy * 0.16f + ValueNoise(fx / 40.f, fy / 40.f, 5) * 7.f);
        // The sine repeats about every 39 rows, and the noise added to its phase bends the crests;
        // the factor stays within 3.5% of 1.
        c = Shade(c, 1.f + 0.035f * ripple);
      } else if (theme == MapTheme::Snowfield) {
        c = Mix(c, Vec4(0.8f, 0.86f, 1.f, 1.f), 0.25f * (1.f - patch));
      }
      // The edges fade into the surrounding ground's own tone.
      float ex = std::min(fx, n - 1.f - fx) / (n * 0.08f),
            ey = std::min(fy, n - 1.f - fy) / (n * 0.08f);
      // The nearest side decides: 0 at the border, about 0.5 at 4% of the width, 1 from 8%
      // inwards. Mixing from tone, not from the flat colour g, lets the border match ground that
      // uses the same tone function.
      float edge = fc::Clamp01(std::min(ex, ey));
      c = Mix(tone, c, edge);
      img.Set(x, y, c);
    }
  // Small marks: blades of grass and flowers, pebbles, glints of ice.
  for (uint32_t i = 0; i < 700; ++i) {
    // Inside the edge band the texture fades to the surroundings' plain tone: no marks there.
    Vec2 p{n * 0.08f + Hash01(i, 21) * n * 0.84f, n * 0.08f + Hash01(i, 22) * n * 0.84f};
    // One number drives both the shade and the length of a blade, so those longer than 8.5 pixels
    // are the dark ones.
    float k = Hash01(i, 23);
    if (theme == MapTheme::Meadow) {
      if (i % 23 == 0) {
        // A little cluster of flowers of one colour.
        const Vec4 petals[3] = {
            {1.f, 1.f, 1.f, 0.9f}, {1.f, 0.9f, 0.35f, 0.9f}, {1.f, 0.6f, 0.75f, 0.9f}};
        // The colour comes from i / 23, so the clusters at i = 0, 23 and 46 are white, yellow and
        // pink, and then the cycle repeats.
        for (uint32_t f = 0; f < 3; ++f) {
          Vec2 q = p + Vec2(Hash01(i + f, 25) - 0.5f, Hash01(i + f, 26) - 0.5f) * 10.f;
          img.Fill(sdf::Circle(q, 1.4f), petals[(i / 23) % 3], 1.f, Around(q, 3.f));
        }
      } else {
        Vec4 blade = k > 0.5f ? Shade(g, 0.78f) : Lighten(g, 0.18f);
        blade.a = 0.55f;
        // Rows grow downwards, so a negative angle points up: -70 to -110 degrees is within 20 of
        // vertical.
        float a = glm::radians(-70.f - 40.f * Hash01(i, 24));
        Vec2 tip = p + Vec2(std::cos(a), std::sin(a)) * (6.f + 5.f * k);
        // The blade is a sliver 1.5 pixels wide at its foot, grown by half a pixel. At most 11
        // pixels long, it fits the box of 14 with its soft edge.
        img.Fill(sdf::Offset(sdf::Polygon({p, tip, p + Vec2(1.5f, 0.f)}), 0.5f), blade, 1.f,
                 Around(p, 14.f));
      }
    } else if (theme == MapTheme::Desert) {
      // Every fourth index gives a pebble, 175 in all; at k = 1 its radii are 4.5 and 3, inside
      // the box of 7.
      if (i % 4 == 0)
        img.Fill(sdf::Ellipse(p, {2.5f + 2.f * k, 1.8f + 1.2f * k}), {0.7f, 0.56f, 0.4f, 0.7f}, 1.f,
                 Around(p, 7.f));
    } else {
      if (i % 3 == 0)
        img.Fill(sdf::Circle(p, 1.2f + k), {1.f, 1.f, 1.f, 0.9f}, 1.f, Around(p, 4.f));
    }
  }
  auto tex = img.ToTexture("Ground");
  return tex;
}

std::shared_ptr<fc::Texture> MakeGemIcon() {
  Canvas2D img(kIconSize, kIconSize, Vec4(0.2f, 0.85f, 0.8f, 0.f));
  const Vec4 teal{0.12f, 0.8f, 0.76f, 1.f}, deep{0.04f, 0.45f, 0.5f, 1.f},
      light{0.6f, 1.f, 0.95f, 1.f};
  const Vec2 tl{42.f, 30.f}, tr{86.f, 30.f}, gl{16.f, 54.f}, gr{112.f, 54.f}, culet{64.f, 112.f};
  Sdf gem = sdf::Polygon({tl, tr, gr, culet, gl});
  img.Shadow(gem, {0.f, 0.f, 0.f, 0.35f}, 6.f, {0.f, 4.f});
  img.Fill(sdf::Offset(gem, 4.f), Shade(deep, 0.7f));
  img.FillVertical(gem, light, teal, 30.f, 112.f);
  // Facets: the table, the crown's sides, the pavilion's halves.
  img.Fill(sdf::Polygon({tl, tr, {76.f, 54.f}, {52.f, 54.f}}), Lighten(teal, 0.45f));
  // The facets reuse the two inner corners at y = 54, so they meet without gaps, and the gradient
  // below lies under their soft seams.
  img.Fill(sdf::Polygon({tl, {52.f, 54.f}, gl}), Lighten(teal, 0.2f));
  img.Fill(sdf::Polygon({tr, gr, {76.f, 54.f}}), Shade(teal, 0.85f));
  img.Fill(sdf::Polygon({gl, {52.f, 54.f}, culet}), Shade(teal, 0.95f));
  img.Fill(sdf::Polygon({{52.f, 54.f}, {76.f, 54.f}, culet}), Lighten(teal, 0.1f));
  img.Fill(sdf::Polygon({{76.f, 54.f}, gr, culet}), deep);
  // Sparkles.
  img.Fill(sdf::Star({48.f, 40.f}, 9.f, 2.f, 4), {1.f, 1.f, 1.f, 0.95f});
  img.Fill(sdf::Star({96.f, 76.f}, 6.f, 1.5f, 4), {1.f, 1.f, 1.f, 0.8f});
  return img.ToTexture("Gem");
}

std::shared_ptr<fc::Texture> MakeCoinIcon() {
  Canvas2D img(kIconSize, kIconSize, Vec4(1.f, 0.8f, 0.2f, 0.f));
  const Vec2 c{64.f, 62.f};
  const Vec4 gold{1.f, 0.78f, 0.18f, 1.f}, dark{0.75f, 0.45f, 0.05f, 1.f},
      light{1.f, 0.95f, 0.55f, 1.f};
  img.Shadow(sdf::Circle(c, 54.f), {0.f, 0.f, 0.f, 0.35f}, 6.f, {0.f, 4.f});
  // The coin's edge shows below its face.
  img.Fill(sdf::Circle(c + Vec2(0.f, 5.f), 54.f), Shade(dark, 0.85f));
  img.FillVertical(sdf::Circle(c, 54.f), light, gold, 8.f, 116.f);
  img.Fill(sdf::Outline(sdf::Circle(c, 42.f), 4.f), Shade(dark, 1.05f));
  // This gradient runs the other way from the one at the rim, darker at the top, so the middle
  // looks sunken. Its radius of 40 meets the inner side of the ring, which covers 40 to 44.
  img.FillVertical(sdf::Circle(c, 40.f), gold, Mix(gold, light, 0.4f), 22.f, 102.f);
  // A dark copy 3 pixels lower goes first, leaving an edge under the light star that makes it look
  // raised.
  img.Fill(sdf::Star(c + Vec2(0.f, 3.f), 27.f, 12.f, 5), Shade(dark, 0.95f));
  img.Fill(sdf::Star(c, 27.f, 12.f, 5), light);
  img.Fill(sdf::Ellipse({44.f, 34.f}, {16.f, 8.f}), {1.f, 1.f, 1.f, 0.35f}, 6.f);
  img.Fill(sdf::Outline(sdf::Circle(c, 54.f), 3.f), Shade(dark, 0.7f));
  return img.ToTexture("Coin");
}

}  // namespace game::art
