#include "src/art/textures/Avatars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/art/models/BossModels.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/Tiers.h"
#include "src/art/models/UnitModels.h"
#include "src/art/textures/ArtTextures.h"
#include "src/art/textures/Canvas2D.h"
#include "src/art/textures/MeshRaster.h"

namespace game::art {

using fc::Vec2;
using fc::Vec3;
using fc::Vec4;

namespace {

// The card: a rounded square with a vertical gradient, a light behind the figure and a shadow
// under its feet, then the figure with a dark outline.
// With `silhouette` the figure is one flat dark colour, so only its shape shows.
std::shared_ptr<fc::Texture> Portrait(const fc::Mesh& mesh, Vec4 top, Vec4 bottom, Vec4 outline,
                                      Vec4 glow, const std::string& name, bool silhouette = false) {
  const int n = kAvatarSize;
  const float f = static_cast<float>(n);
  const Vec2 c{f * 0.5f, f * 0.5f};
  Canvas2D img(n, n, Vec4(Vec3(bottom), 0.f));
  Sdf card = sdf::RoundedRect(c, {f * 0.5f - 2.f, f * 0.5f - 2.f}, 36.f);
  img.FillVertical(card, top, bottom, 0.f, f);
  img.Glow({c.x, c.y - f * 0.04f}, f * 0.5f, glow);
  img.Fill(sdf::Ellipse({c.x, f * 0.86f}, {f * 0.3f, f * 0.06f}), {0.f, 0.f, 0.f, 0.22f}, 10.f);

  RasterView view;
  view.rotation = fc::Euler(12.f, 0.f, 0.f) * fc::Euler(0.f, -28.f, 0.f);
  view.fill = 0.8f;
  view.shift = {0.f, -0.02f};
  RasterImage figure = RasterizeMesh(mesh, n, n, view, 2);

  // Outline: the figure's coverage grown by a few pixels (a separable max, rows then columns),
  // drawn under the figure.
  const int r = 3;
  std::vector<float> rows(static_cast<size_t>(n * n), 0.f), grown(static_cast<size_t>(n * n), 0.f);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float a = 0.f;
      for (int i = std::max(0, x - r); i <= std::min(n - 1, x + r); ++i)
        a = std::max(a, figure.pixels[static_cast<size_t>(y * n + i)].a);
      rows[static_cast<size_t>(y * n + x)] = a;
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float a = 0.f;
      for (int j = std::max(0, y - r); j <= std::min(n - 1, y + r); ++j)
        a = std::max(a, rows[static_cast<size_t>(j * n + x)]);
      grown[static_cast<size_t>(y * n + x)] = a;
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float a = grown[static_cast<size_t>(y * n + x)];
      if (a > 0.f) img.Blend(x, y, outline, a);
      const Vec4& p = figure.pixels[static_cast<size_t>(y * n + x)];
      if (p.a > 0.f)
        img.Blend(x, y, silhouette ? Vec4(0.05f, 0.05f, 0.09f, 1.f) : Vec4(Vec3(p), 1.f), p.a);
    }
  // Keep the card's rounded corners clean of the outline.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = card({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      if (d > 0.f) {
        Vec4 p = img.At(x, y);
        img.Set(x, y, Vec4(Vec3(p), p.a * fc::Clamp01(1.f - d)));
      }
    }
  img.Fill(sdf::Outline(sdf::RoundedRect(c, {f * 0.5f - 5.f, f * 0.5f - 5.f}, 33.f), 3.f),
           {1.f, 1.f, 1.f, 0.55f});
  return img.ToTexture(name);
}

}  // namespace

std::shared_ptr<fc::Texture> MakeUnitAvatar(Race race, int level) {
  const TierLook t = LookOf(level);
  auto mesh = UnitModel(race, level);
  Vec4 top = Lighten(t.color, 0.65f), bottom = Mix(t.color, Vec4(0.2f, 0.2f, 0.3f, 1.f), 0.25f);
  Vec4 outline = Mix(Shade(t.color, 0.25f), Vec4(0.08f, 0.06f, 0.12f, 1.f), 0.6f);
  return Portrait(*mesh, top, bottom, outline, {1.f, 1.f, 0.95f, 0.55f},
                  std::string(race == Race::Melee ? "Avatar_Melee_" : "Avatar_Ranger_") +
                      std::to_string(t.level));
}

std::shared_ptr<fc::Texture> MakeLockedUnitAvatar(Race race, int level) {
  // The same card and figure as the avatar, in greys: the tier's colour is not given away.
  auto mesh = UnitModel(race, level);
  return Portrait(
      *mesh, {0.36f, 0.38f, 0.44f, 1.f}, {0.16f, 0.17f, 0.22f, 1.f}, {0.55f, 0.57f, 0.64f, 1.f},
      {0.8f, 0.82f, 0.9f, 0.25f},
      std::string(race == Race::Melee ? "Avatar_Locked_Melee_" : "Avatar_Locked_Ranger_") +
          std::to_string(level),
      true);
}

std::shared_ptr<fc::Texture> MakeBossAvatar(const std::string& bossName) {
  auto mesh = BossModel(bossName);
  if (!mesh) return nullptr;
  return Portrait(*mesh, {0.62f, 0.28f, 0.45f, 1.f}, {0.16f, 0.08f, 0.2f, 1.f},
                  {0.05f, 0.02f, 0.06f, 1.f}, {1.f, 0.55f, 0.3f, 0.5f}, "Avatar_Boss_" + bossName);
}

}  // namespace game::art
