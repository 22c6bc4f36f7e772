/*
 * Builds scenery meshes in code from simple solids and roughened ellipsoids. Each prop builder
 * fills a Kit and returns its merged mesh; PropModel picks the builder from the kind string and
 * keeps the result in the resource cache. BuildSurroundings instead tints a flat plane vertex by
 * vertex, then appends small details scattered over it, and SurroundingsMesh caches that for the
 * level's field. Placement, size and roughness come from hashes of an index or from fixed seeds,
 * so the same arguments rebuild the same mesh.
 */
#include "src/art/models/PropModels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/art/models/FieldLayout.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/Tiers.h"

namespace game::art {

using fc::Vec3;
using fc::Vec4;

namespace {

constexpr Detail kLow{9, 6};
// The height of the wide ground around the battlefield.
constexpr float kOuterGroundY = -0.16f;

// A lumpy ball of foliage, rock or snow.
fc::Mesh Lump(Vec3 radii, float rough, uint32_t seed, Detail d = kLow) {
  // The shape is cut first and roughened second, since Roughen moves existing vertices. Two lumps
  // with equal radii and detail differ only through `seed`, so neighbouring lumps are given
  // different ones.
  fc::Mesh m = fc::meshgen::Ellipsoid(radii, d.segments, d.rings);
  Roughen(m, rough, seed);
  return m;
}

// The trunk ends at 0.9 while the main crown starts near 1.2 - 0.48 = 0.72, so the joint is hidden
// inside the leaves. Lumps go in through Add, which means they hide nothing in Build and the
// buried trunk top stays in the mesh.
fc::Mesh Tree(Vec4 leaves) {
  Kit k;
  const Vec4 bark{0.5f, 0.33f, 0.2f, 1.f};
  k.Tube({0.f, 0.f, 0.f}, {0.f, 0.9f, 0.f}, 0.13f, 0.08f, bark, 7, true);
  k.Tube({0.f, 0.55f, 0.f}, {0.22f, 0.85f, 0.05f}, 0.05f, 0.03f, bark, 5, true);
  k.Add(Lump({0.55f, 0.48f, 0.55f}, 0.06f, 11), fc::TRS({0.f, 1.2f, 0.f}), leaves);
  k.Add(Lump({0.38f, 0.34f, 0.38f}, 0.05f, 12), fc::TRS({0.3f, 0.95f, 0.15f}), Shade(leaves, 0.9f));
  k.Add(Lump({0.36f, 0.32f, 0.36f}, 0.05f, 13), fc::TRS({-0.28f, 1.0f, -0.12f}),
        Shade(leaves, 0.85f));
  k.Add(Lump({0.32f, 0.3f, 0.32f}, 0.04f, 14), fc::TRS({0.05f, 1.58f, 0.02f}),
        Lighten(leaves, 0.12f));
  // A few apples make it a friendly tree.
  for (int i = 0; i < 4; ++i) {
    // 1.6 radians is just over a quarter turn, so the four apples (0.4, 2.0, 3.6, 5.2) go once
    // round the crown. The hash varies their height between 1.05 and 1.23.
    float a = 1.6f * static_cast<float>(i) + 0.4f;
    k.Blob({std::cos(a) * 0.45f, 1.05f + 0.18f * Hash01(static_cast<uint32_t>(i), 3),
            std::sin(a) * 0.45f},
           Vec3(0.055f), {0.92f, 0.2f, 0.2f, 1.f}, fc::QuatIdentity(), kCoarse);
  }
  return k.Build("Tree");
}

// Both lumps reach below y = 0 (the large one to about 0.16 - 0.3 = -0.14), so the rock looks sunk
// into its ground rather than balanced on it.
fc::Mesh Rock(Vec4 stone) {
  Kit k;
  k.Add(Lump({0.45f, 0.3f, 0.38f}, 0.07f, 21, {8, 5}), fc::TRS({0.f, 0.16f, 0.f}), stone);
  k.Add(Lump({0.25f, 0.18f, 0.22f}, 0.05f, 22, {7, 5}), fc::TRS({0.36f, 0.08f, 0.18f}),
        Shade(stone, 0.9f));
  return k.Build("Rock");
}

fc::Mesh Bush(Vec4 leaves) {
  Kit k;
  k.Add(Lump({0.35f, 0.28f, 0.35f}, 0.05f, 31), fc::TRS({0.f, 0.2f, 0.f}), leaves);
  k.Add(Lump({0.26f, 0.22f, 0.26f}, 0.04f, 32), fc::TRS({0.3f, 0.15f, 0.08f}),
        Shade(leaves, 0.88f));
  k.Add(Lump({0.24f, 0.2f, 0.24f}, 0.04f, 33), fc::TRS({-0.26f, 0.14f, -0.06f}),
        Lighten(leaves, 0.1f));
  const Vec4 petals[3] = {{1.f, 0.95f, 0.4f, 1.f}, {1.f, 0.55f, 0.7f, 1.f}, {1.f, 1.f, 1.f, 1.f}};
  for (int i = 0; i < 5; ++i) {
    float a = 1.3f * static_cast<float>(i);
    k.Blob({std::cos(a) * 0.28f, 0.36f + 0.06f * Hash01(static_cast<uint32_t>(i), 7),
            std::sin(a) * 0.24f},
           Vec3(0.04f), petals[i % 3], fc::QuatIdentity(), kCoarse);
  }
  return k.Build("Bush");
}

// The centres lie at y = 0, so only the upper half of each ellipsoid rises as a dune. The cut is
// finer than kLow because PropIsSmooth has this kind drawn smooth.
fc::Mesh Dune(Vec4 sand) {
  Kit k;
  k.Add(Lump({1.f, 0.32f, 0.6f}, 0.02f, 41, {16, 8}), fc::TRS({0.f, 0.f, 0.f}), sand);
  k.Add(Lump({0.6f, 0.24f, 0.45f}, 0.02f, 42, {14, 8}), fc::TRS({0.7f, 0.f, 0.3f}),
        Shade(sand, 0.95f));
  return k.Build("Dune");
}

fc::Mesh Cactus(Vec4 green) {
  Kit k;
  const Vec4 ribs = Shade(green, 0.8f);
  k.Limb({0.f, 0.f, 0.f}, {0.f, 1.05f, 0.f}, 0.15f, green, {10, 8});
  // Two arms bending up.
  k.Limb({0.1f, 0.5f, 0.f}, {0.34f, 0.5f, 0.f}, 0.08f, green, {8, 6});
  // Starts where the horizontal piece ends and with the same radius, so the two round ends
  // coincide and form the elbow. Move both points together or the arm comes apart.
  k.Limb({0.34f, 0.5f, 0.f}, {0.34f, 0.82f, 0.f}, 0.08f, green, {8, 6});
  k.Limb({-0.1f, 0.68f, 0.f}, {-0.3f, 0.68f, 0.f}, 0.07f, green, {8, 6});
  k.Limb({-0.3f, 0.68f, 0.f}, {-0.3f, 0.9f, 0.f}, 0.07f, green, {8, 6});
  for (int i = 0; i < 4; ++i) {
    // The 45 degree offset puts the ribs between the arms, which lie along X. A rib's axis at 0.14
    // plus its radius 0.02 reaches 0.16, so about 0.01 stands out of the 0.15 trunk.
    float a = glm::radians(90.f * static_cast<float>(i) + 45.f);
    k.Limb({std::cos(a) * 0.14f, 0.1f, std::sin(a) * 0.14f},
           {std::cos(a) * 0.14f, 1.f, std::sin(a) * 0.14f}, 0.02f, ribs, {5, 4});
  }
  // The trunk's round end tops out at 1.05 + 0.15 = 1.2, so this blossom, spanning 1.17 to 1.27,
  // is rooted in it. The one on the arm follows the same rule: top at 0.9, blossom from 0.88.
  k.Blob({0.f, 1.22f, 0.f}, {0.07f, 0.05f, 0.07f}, {1.f, 0.45f, 0.65f, 1.f}, fc::QuatIdentity(),
         kCoarse);
  k.Blob({0.34f, 0.92f, 0.f}, {0.05f, 0.04f, 0.05f}, {1.f, 0.8f, 0.3f, 1.f}, fc::QuatIdentity(),
         kCoarse);
  return k.Build("Cactus");
}

fc::Mesh Pine(Vec4 needles) {
  Kit k;
  const Vec4 snow{0.97f, 0.98f, 1.f, 1.f};
  k.Tube({0.f, 0.f, 0.f}, {0.f, 0.5f, 0.f}, 0.1f, 0.07f, {0.45f, 0.3f, 0.2f, 1.f}, 6, true);
  const float tiers[3][3] = {{0.35f, 0.6f, 0.7f}, {0.8f, 0.48f, 0.6f}, {1.2f, 0.34f, 0.55f}};
  for (const auto& t : tiers) {
    // Base height, base radius and cone height. Each tier starts below the tip of the one before
    // (0.8 against 0.35 + 0.7 = 1.05), leaving no gap. At 45% of its height the needle cone has
    // narrowed to 0.55 r; the snow starts there at 0.58 r and ends 0.01 higher, so it lies just
    // outside the needles.
    float y = t[0], r = t[1], h = t[2];
    k.Tube({0.f, y, 0.f}, {0.f, y + h, 0.f}, r, 0.f, needles, 8, true);
    // Snow resting on each tier's top.
    k.Tube({0.f, y + h * 0.45f, 0.f}, {0.f, y + h + 0.01f, 0.f}, r * 0.58f, 0.f, snow, 8, false);
  }
  return k.Build("Pine");
}

fc::Mesh Ice(Vec4 ice) {
  Kit k;
  // Hexagonal crystals leaning out of a shared root.
  const float shards[5][4] = {{0.f, 0.f, 0.95f, 0.16f},
                              {25.f, 50.f, 0.7f, 0.12f},
                              {-28.f, 160.f, 0.6f, 0.11f},
                              {30.f, 250.f, 0.55f, 0.1f},
                              {-20.f, 320.f, 0.45f, 0.09f}};
  for (const auto& s : shards) {
    // A shard holds two lean angles, a length and a radius.
    fc::Quat q = fc::Euler(s[0], s[1], 0.f);
    Vec3 dir = q * fc::kUp;
    float h = s[2], r = s[3];
    // Shifts the root a little towards the lean, so the shards spread from the centre; starting
    // the tube 0.1 back along `dir` sinks the root.
    Vec3 base = Vec3(dir.x, 0.f, dir.z) * 0.08f;
    // Longer shards are paler: length 0.45 mixes in no white, 0.95 mixes in 0.15 * 0.5 * 2 = 0.15.
    Vec4 c = Mix(ice, Vec4(1.f), 0.15f * (s[2] - 0.45f) * 2.f);
    k.Tube(base - dir * 0.1f, base + dir * (h * 0.78f), r, r, c, 6, true);
    k.Tube(base + dir * (h * 0.78f), base + dir * h, r, 0.f, Lighten(c, 0.3f), 6, true);
  }
  return k.Build("Ice");
}

fc::Mesh Snowdrift(Vec4 snow) {
  Kit k;
  k.Add(Lump({0.8f, 0.26f, 0.5f}, 0.03f, 51, {14, 8}), fc::TRS({0.f, 0.f, 0.f}), snow);
  k.Add(Lump({0.45f, 0.2f, 0.35f}, 0.02f, 52, {12, 7}), fc::TRS({-0.55f, 0.f, 0.2f}),
        Shade(snow, 0.97f));
  return k.Build("Snowdrift");
}

// ---- surroundings ----

void GrassTuft(Kit& k, Vec3 at, float s, Vec4 green, uint32_t i) {
  for (int b = 0; b < 3; ++b) {
    // Three steps of 2.1 radians make almost exactly a full turn, so the blades spread evenly;
    // adding `i` turns each tuft differently.
    float a = 2.1f * static_cast<float>(b) + static_cast<float>(i);
    Vec3 lean{std::cos(a) * 0.35f, 1.f, std::sin(a) * 0.35f};
    k.Spike(at + Vec3(std::cos(a), 0.f, std::sin(a)) * (0.04f * s), lean, 0.035f * s, 0.26f * s,
            Shade(green, 0.85f + 0.25f * Hash01(i, static_cast<uint32_t>(b))), 4);
  }
}

void Flower(Kit& k, Vec3 at, float s, uint32_t i) {
  const Vec4 petals[4] = {{1.f, 1.f, 1.f, 1.f},
                          {1.f, 0.85f, 0.25f, 1.f},
                          {1.f, 0.5f, 0.65f, 1.f},
                          {0.65f, 0.55f, 1.f, 1.f}};
  // The stem can stay uncapped: its top at 0.16 s is inside the blossom, which begins at 0.145 s.
  k.Tube(at, at + Vec3(0.f, 0.16f * s, 0.f), 0.01f * s, 0.01f * s, {0.3f, 0.6f, 0.25f, 1.f}, 4,
         false);
  k.Blob(at + Vec3(0.f, 0.17f * s, 0.f), {0.05f * s, 0.025f * s, 0.05f * s}, petals[i % 4],
         fc::QuatIdentity(), kCoarse);
}

}  // namespace

fc::Vec4 GroundTone(Vec4 ground, float x, float z) {
  // The weights sum to 1, so `n` stays in [0, 1) and the shade between 0.9 and 1.08. The first
  // term drifts over patches about 5.6 units wide, the second adds detail at 2 units.
  float n = ValueNoise(x * 0.18f, z * 0.18f, 5) * 0.65f + ValueNoise(x * 0.5f, z * 0.5f, 6) * 0.35f;
  return Shade(ground, 0.9f + 0.18f * n);
}

bool PropIsSmooth(const std::string& kind) {
  return kind == "prop/dune" || kind == "prop/snowdrift" || kind == "prop/cactus";
}

std::shared_ptr<fc::Mesh> PropModel(const std::string& kind, Vec4 color) {
  // Colours that agree to three decimals share one entry: 0.5001 and 0.5004 both become 0.500, and
  // the mesh built first serves both.
  const std::string path =
      fmt::format("Models/Props/{}/{:.3f},{:.3f},{:.3f}", kind, color.r, color.g, color.b);
  if (auto cached = fc::Resources::Load<fc::Mesh>(path)) return cached;
  fc::Mesh mesh;
  if (kind == "prop/tree")
    mesh = Tree(color);
  else if (kind == "prop/rock")
    mesh = Rock(color);
  else if (kind == "prop/bush")
    mesh = Bush(color);
  else if (kind == "prop/dune")
    mesh = Dune(color);
  else if (kind == "prop/cactus")
    mesh = Cactus(color);
  else if (kind == "prop/pine")
    mesh = Pine(color);
  else if (kind == "prop/ice")
    mesh = Ice(color);
  else if (kind == "prop/snowdrift")
    mesh = Snowdrift(color);
  else {
    fc::Log::Warningf("PropModel: no model for \"{}\"", kind);
    // Returns before anything is cached, so a repeated request for an unknown kind warns again.
    return nullptr;
  }
  auto shared = std::make_shared<fc::Mesh>(std::move(mesh));
  fc::Resources::Add<fc::Mesh>(path, shared);
  return shared;
}

fc::Mesh BuildSurroundings(const std::string& theme, Vec4 ground, float clearHalfWidth, float nearZ,
                           float farZ) {
  // The ground: wide enough to reach the horizon of the level's camera, below the battlefield's
  // own ground (which the level scenes lay at y = -0.1) so the two never fight over a pixel.
  const float extent = 80.f;
  // The tint is stored per vertex, so the cell count limits how fine the colour patches can be.
  const int cells = 40;
  fc::Mesh plane = fc::meshgen::Plane({extent, extent}, cells, cells);
  plane.colors.resize(plane.positions.size());
  for (size_t i = 0; i < plane.positions.size(); ++i) {
    Vec3& p = plane.positions[i];
    p.y = kOuterGroundY;
    plane.colors[i] = GroundTone(ground, p.x, p.z);
  }
  fc::Mesh out = plane;

  Kit d;
  const uint32_t count = 420;
  // Most of them near the field, where the camera looks.
  auto placeX = [](uint32_t i) {
    // Maps the hash to [-1, 1), then spreads every third index over 14 units to each side and the
    // others over 6.5.
    return (Hash01(i, 101) - 0.5f) * 2.f * (i % 3 == 0 ? 14.f : 6.5f);
  };
  // Runs from nearZ - 2 up to farZ + 6.
  auto placeZ = [&](uint32_t i) { return nearZ - 2.f + Hash01(i, 102) * (farZ - nearZ + 8.f); };
  // Laid out from near to far, so the mesh's triangles come place by place and a renderer that
  // draws a stretch of the picture can skip the stretches of the mesh that cannot reach it.
  std::vector<uint32_t> order(count);
  for (uint32_t i = 0; i < count; ++i) order[i] = i;
  // Only the order of adding changes: position, size and look all derive from the index `i`
  // itself. Stability keeps ties in index order.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return placeZ(a) < placeZ(b); });
  for (uint32_t i : order) {
    float x = placeX(i);
    float z = placeZ(i);
    // A skipped index is not placed elsewhere, so a larger clear strip means fewer details.
    if (std::abs(x) < clearHalfWidth && z > nearZ && z < farZ) continue;
    float s = 0.7f + 0.6f * Hash01(i, 103);
    // On whichever ground is under it: the battlefield's or this wider one.
    const bool onField =
        std::abs(x) < FieldArea::kHalfWidth && z > FieldArea::kNearZ && z < FieldArea::kFarZ;
    Vec3 at{x, onField ? FieldArea::kGroundY : kOuterGroundY, z};
    if (theme == "meadow") {
      if (i % 5 == 0)
        Flower(d, at, s, i);
      else
        GrassTuft(d, at, s, Shade(ground, 0.95f), i);
    } else if (theme == "desert") {
      // The tests run in order and some indices match none, leaving bare sand: 3 gives pebbles, 8
      // a tuft, 2 a rock, 4 nothing.
      if (i % 3 == 0) {
        // A few pebbles together.
        for (uint32_t p = 0; p < 3; ++p) {
          // `i` is a multiple of 3 here, so i + p never repeats between groups and each pebble has
          // its own offset and shape.
          Vec3 off{(Hash01(i + p, 104) - 0.5f) * 0.4f, 0.f, (Hash01(i + p, 105) - 0.5f) * 0.4f};
          d.Add(Lump(Vec3(0.07f, 0.05f, 0.06f) * s, 0.012f, i + p, {7, 5}), fc::TRS(at + off),
                Vec4(0.68f, 0.53f, 0.38f, 1.f));
        }
      } else if (i % 7 == 1) {
        GrassTuft(d, at, s * 0.8f, {0.62f, 0.6f, 0.3f, 1.f}, i);
      } else if (i % 5 == 2) {
        // A small sun-bleached rock.
        d.Add(Lump(Vec3(0.16f, 0.1f, 0.13f) * s, 0.03f, i, {7, 5}), fc::TRS(at),
              Vec4(0.86f, 0.72f, 0.52f, 1.f));
      }
    } else {
      // Any theme other than meadow and desert ends up here and gets ice lumps and flat snow
      // mounds.
      if (i % 4 == 0)
        d.Add(Lump(Vec3(0.08f, 0.1f, 0.08f) * s, 0.01f, i, {6, 4}), fc::TRS(at),
              {0.7f, 0.88f, 1.f, 1.f});
      else
        d.Add(Lump(Vec3(0.38f, 0.09f, 0.3f) * s, 0.012f, i, {16, 8}), fc::TRS(at),
              {1.f, 1.f, 1.f, 1.f});
    }
  }
  fc::Mesh details = d.Build("Details");
  // What reaches below the wide ground (the lower halves of pebbles, rocks and mounds of snow)
  // lies under that opaque plane, and the camera is always above it.
  DropBelow(details, kOuterGroundY);
  // Appended only after the cut, so DropBelow works on the details alone and the ground's
  // triangles come first in the mesh.
  out.Append(details);
  out.name = "Surroundings_" + theme;
  return out;
}

std::shared_ptr<fc::Mesh> SurroundingsMesh(const std::string& theme, Vec4 ground) {
  const std::string path = fmt::format("Models/Surroundings/{}/{:.3f},{:.3f},{:.3f}", theme,
                                       ground.r, ground.g, ground.b);
  // The clear strip is fixed by FieldArea and so needs no place in the key. The builder may run
  // again once the vertices have been given up, which relies on it giving the same mesh each time.
  return CachedDrawnModel(path, [&] {
    return BuildSurroundings(theme, ground, FieldArea::kClearHalfWidth, FieldArea::kClearNearZ,
                             FieldArea::kClearFarZ);
  });
}

}  // namespace game::art
