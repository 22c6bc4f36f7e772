/*
 * Builds the small item meshes from Kit parts. The coin and gem builders ask Resources for a fixed
 * path first and store what they build under it, so later calls can share one mesh. The orb takes
 * its colour as a parameter and is built afresh on each call.
 */
#include "src/art/models/ItemModels.h"

#include <cmath>

#include "engine/core/Resources.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/Tiers.h"

namespace game::art {

using fc::Vec3;
using fc::Vec4;

std::shared_ptr<fc::Mesh> CoinMesh() {
  const char* path = "Models/Items/Coin";
  if (auto cached = fc::Resources::Load<fc::Mesh>(path)) return cached;
  Kit k;
  const fc::Quat face = FromUp(fc::kForward);
  k.Add(fc::meshgen::Cylinder(0.5f, 0.5f, 0.1f, 28, true), fc::TRS({0.f, 0.f, 0.f}, face),
        kCoinGold);
  k.Ring({0.f, 0.f, 0.f}, fc::kForward, 0.46f, 0.05f, Lighten(kCoinGold, 0.25f), 28, 8);
  // A raised star on both faces.
  for (float side : {1.f, -1.f}) {
    // The fan starts at the centre and runs through eleven rim points, the last (450 degrees)
    // repeating the first (90) to close the star. At 0.055 with a thickness of 0.01 it spans 0.05
    // to 0.06, resting on the coin's face.
    std::vector<Vec3> star{{0.f, 0.f, 0.055f * side}};
    for (int i = 0; i <= 10; ++i) {
      float a = glm::radians(90.f + 36.f * static_cast<float>(i));
      float r = i % 2 == 0 ? 0.28f : 0.12f;
      star.push_back({std::cos(a) * r, std::sin(a) * r, 0.055f * side});
    }
    k.Sheet(star, Shade(kCoinGold, 0.8f), 0.01f);
  }
  auto mesh = std::make_shared<fc::Mesh>(k.Build("Coin"));
  fc::Resources::Add<fc::Mesh>(path, mesh);
  return mesh;
}

std::shared_ptr<fc::Mesh> GemMesh() {
  const char* path = "Models/Items/Gem";
  if (auto cached = fc::Resources::Load<fc::Mesh>(path)) return cached;
  Kit k;
  // A crown of eight facets over a deep pavilion.
  k.Tube({0.f, 0.1f, 0.f}, {0.f, 0.32f, 0.f}, 0.45f, 0.28f, Lighten(kGemTeal, 0.25f), 8, true);
  // A lower radius of 0 brings the pavilion to a point.
  k.Tube({0.f, 0.1f, 0.f}, {0.f, -0.55f, 0.f}, 0.45f, 0.f, kGemTeal, 8, true);
  k.Tube({0.f, 0.32f, 0.f}, {0.f, 0.34f, 0.f}, 0.28f, 0.2f, Lighten(kGemTeal, 0.6f), 8, true);
  auto mesh = std::make_shared<fc::Mesh>(k.Build("Gem"));
  fc::Resources::Add<fc::Mesh>(path, mesh);
  return mesh;
}

fc::Mesh OrbMesh(Vec4 color) {
  Kit k;
  k.Blob({0.f, 0.f, 0.f}, Vec3(0.5f), Lighten(color, 0.35f), fc::QuatIdentity(), kMedium);
  return k.Build("Orb");
}

}  // namespace game::art
