/*
 * Paints the hand as one merged silhouette in layers from back to front: shadow, dark rim, shaded
 * skin, creases and nail, then the sleeve over the wrist. The upright picture is painted in either
 * case, and the downward one is a row-by-row mirror of it, so a change to the shapes reaches both.
 */
#include "src/art/textures/HandIcon.h"

#include "src/art/textures/Canvas2D.h"

namespace game::art {

using fc::Vec2;
using fc::Vec4;

std::shared_ptr<fc::Texture> MakeHandIcon(bool pointingDown) {
  Canvas2D img(kHandSize, kHandSize, Vec4(1.f, 0.86f, 0.72f, 0.f));
  const Vec4 skin{1.f, 0.86f, 0.72f, 1.f}, shade{0.93f, 0.72f, 0.58f, 1.f};
  const Vec4 line{0.36f, 0.20f, 0.12f, 1.f}, cuff{0.23f, 0.53f, 0.92f, 1.f};
  // Finger, fist, thumb and the three folded fingers as one silhouette.
  Sdf finger = sdf::RoundedRect({64.f, 52.f}, {14.f, 44.f}, 14.f);
  Sdf fist = sdf::RoundedRect({84.f, 112.f}, {40.f, 32.f}, 22.f);
  Sdf thumb = sdf::Ellipse({46.f, 110.f}, {16.f, 24.f});
  Sdf knuckles =
      sdf::Union(sdf::Circle({96.f, 84.f}, 14.f),
                 sdf::Union(sdf::Circle({112.f, 92.f}, 13.f), sdf::Circle({120.f, 106.f}, 12.f)));
  Sdf hand = sdf::Union(sdf::Union(finger, fist), sdf::Union(thumb, knuckles));
  Sdf sleeve = sdf::RoundedRect({86.f, 150.f}, {40.f, 10.f}, 5.f);
  img.Shadow(sdf::Union(hand, sleeve), {0.f, 0.f, 0.f, 0.35f}, 6.f, {4.f, 5.f});
  // Grown by 4 pixels and painted before the skin, so a dark rim stays visible around it.
  img.Fill(sdf::Offset(hand, 4.f), line);
  img.FillVertical(hand, skin, shade, 8.f, 146.f);
  // Creases of the folded fingers and the finger's nail.
  img.Fill(sdf::Outline(sdf::Circle({96.f, 84.f}, 14.f), 2.f), Vec4(line.r, line.g, line.b, 0.55f));
  img.Fill(sdf::Outline(sdf::Circle({112.f, 92.f}, 13.f), 2.f),
           Vec4(line.r, line.g, line.b, 0.55f));
  img.Fill(sdf::RoundedRect({64.f, 20.f}, {7.f, 8.f}, 6.f), {1.f, 0.95f, 0.9f, 0.9f});
  img.Fill(sdf::Ellipse({58.f, 60.f}, {4.f, 22.f}), {1.f, 1.f, 1.f, 0.35f}, 4.f);
  img.Fill(sdf::Offset(sleeve, 3.f), line);
  img.Fill(sleeve, cuff);
  if (!pointingDown) return img.ToTexture(kHandIcon);
  Canvas2D flipped(kHandSize, kHandSize);
  // Row y lands on row 159 - y, so the fingertip's edge at y = 8, 0.05 of the height from the top,
  // ends 0.05 from the bottom, as kHandDownTip expects.
  for (int y = 0; y < kHandSize; ++y)
    for (int x = 0; x < kHandSize; ++x) flipped.Set(x, kHandSize - 1 - y, img.At(x, y));
  return flipped.ToTexture(kHandDownIcon);
}

}  // namespace game::art
