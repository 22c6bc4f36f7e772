#include "src/art/models/UnitModels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/Shapes.h"
#include "src/art/models/Tiers.h"

namespace game::art {

using fc::Quat;
using fc::Vec3;
using fc::Vec4;

namespace {

Quat RotZ(float deg) { return fc::Euler(0.f, 0.f, deg); }
Quat RotX(float deg) { return fc::Euler(deg, 0.f, 0.f); }

// Eyes with a pupil and a catch-light, looking along +Z from `center` (the right eye; the left
// one mirrored).
void Eyes(Kit& k, Vec3 center, Vec3 radii, Vec4 pupil, bool angry) {
  k.Mirrored([&](Kit& m, float s) {
    Vec3 c{center.x * s, center.y, center.z};
    m.Blob(c, radii, kEyeWhite, fc::QuatIdentity(), kMedium);
    m.Blob(c + Vec3(0.f, -radii.y * 0.08f, radii.z * 0.72f), radii * Vec3(0.62f, 0.68f, 0.5f),
           pupil, fc::QuatIdentity(), kMedium);
    m.Blob(c + Vec3(-radii.x * 0.25f * s, radii.y * 0.3f, radii.z * 1.05f), Vec3(radii.x * 0.2f),
           kEyeWhite, fc::QuatIdentity(), kCoarse);
    if (angry) {
      // A brow slanting down towards the nose: a bold, game-like scowl.
      m.Blob(c + Vec3(0.f, radii.y * 1.25f, radii.z * 0.4f),
             {radii.x * 1.15f, radii.y * 0.28f, radii.z * 0.4f}, kInk, RotZ(-18.f * s), kCoarse);
    }
  });
}

// A ring of upright points with a jewel at the front.
void Crown(Kit& k, Vec3 center, float radius, Vec4 jewel) {
  k.Ring(center, fc::kUp, radius, radius * 0.16f, kGold, 24, 8);
  k.Tube(center - Vec3(0.f, radius * 0.05f, 0.f), center + Vec3(0.f, radius * 0.35f, 0.f),
         radius * 0.98f, radius * 1.02f, kGold, 20, false);
  for (int i = 0; i < 5; ++i) {
    float a = glm::radians(90.f + 72.f * static_cast<float>(i));
    Vec3 at = center + Vec3(std::cos(a) * radius, radius * 0.3f, std::sin(a) * radius);
    k.Spike(at, Vec3(std::cos(a) * 0.15f, 1.f, std::sin(a) * 0.15f), radius * 0.2f, radius * 0.55f,
            kGold, 8);
    k.Blob(at + Vec3(std::cos(a) * 0.02f, radius * 0.58f, std::sin(a) * 0.02f), Vec3(radius * 0.1f),
           kGold, fc::QuatIdentity(), kCoarse);
  }
  k.Blob(center + Vec3(0.f, radius * 0.2f, radius * 1.02f),
         Vec3(radius * 0.2f, radius * 0.22f, radius * 0.12f), jewel, fc::QuatIdentity(), kMedium);
}

// Feathered wings of light spreading from the shoulders (the top level).
void LightWings(Kit& k, Vec3 root, float span, Vec4 color) {
  k.Mirrored([&](Kit& m, float s) {
    Vec3 r{root.x * s, root.y, root.z};
    for (int f = 0; f < 4; ++f) {
      float t = static_cast<float>(f) / 3.f;
      Vec3 tip = r + Vec3(s * span * (0.55f + 0.45f * t), span * (0.75f - 0.45f * t),
                          -span * (0.25f + 0.1f * t));
      Vec3 dir = tip - r;
      m.Blob(r + dir * 0.5f, {span * 0.09f, glm::length(dir) * 0.5f, span * 0.02f},
             Mix(color, kEyeWhite, 0.3f * t), FromUp(dir), kMedium);
    }
  });
}

}  // namespace

// ---- beasts ----

fc::Mesh BuildBeast(int level, bool dropBuried) {
  const TierLook t = LookOf(level);
  Kit k;
  const Vec4 body = t.color, belly = t.light, dark = t.accent;
  // Plates contrast with the body: steel on the gold beast, gold on the pale ones.
  const Vec4 armour = t.crown ? kGold : kSteel;
  const Vec4 bone = t.level >= 8 ? kGold : kIvory;

  // Trunk: a round body, a lighter belly and a chest that carries the head.
  k.Blob({0.f, 0.5f, -0.04f}, {0.34f, 0.3f, 0.44f}, body);
  k.Blob({0.f, 0.43f, 0.04f}, {0.27f, 0.22f, 0.37f}, belly);
  k.Blob({0.f, 0.6f, 0.25f}, {0.27f, 0.27f, 0.23f}, body);

  // Head: big and round (the charm of a casual creature), a snout, cheeks, ears.
  const Vec3 head{0.f, 0.88f, 0.36f};
  k.Blob(head, {0.28f, 0.26f, 0.27f}, body);
  k.Blob(head + Vec3(0.f, -0.1f, 0.21f), {0.16f, 0.115f, 0.14f}, belly);
  k.Blob(head + Vec3(0.f, -0.04f, 0.34f), {0.065f, 0.045f, 0.04f}, kInk, fc::QuatIdentity(),
         kMedium);
  k.Blob(head + Vec3(0.f, -0.16f, 0.3f), {0.07f, 0.02f, 0.03f}, Shade(dark, 0.6f),
         fc::QuatIdentity(), kCoarse);
  k.Mirrored([&](Kit& m, float s) {
    m.Spike(head + Vec3(0.055f * s, -0.15f, 0.3f), {0.f, -1.f, 0.15f}, 0.022f, 0.07f, kEyeWhite, 8);
    m.Blob(head + Vec3(0.15f * s, -0.08f, 0.16f), {0.1f, 0.08f, 0.09f}, belly, fc::QuatIdentity(),
           kMedium);
  });
  Eyes(k, head + Vec3(0.11f, 0.06f, 0.2f), {0.07f, 0.08f, 0.055f},
       t.glow ? Vec4(0.2f, 0.85f, 1.f, 1.f) : kInk, t.level >= 3);
  k.Mirrored([&](Kit& m, float s) {
    Vec3 ear = head + Vec3(0.19f * s, 0.19f, -0.06f);
    m.Blob(ear, {0.075f, 0.13f, 0.055f}, body, RotZ(-28.f * s), kMedium);
    m.Blob(ear + Vec3(0.f, 0.f, 0.03f), {0.045f, 0.09f, 0.03f}, belly, RotZ(-28.f * s), kMedium);
    if (t.markings)  // a dark tuft on each ear tip
      m.Blob(ear + Vec3(0.06f * s, 0.11f, 0.f), {0.035f, 0.05f, 0.035f}, dark, RotZ(-28.f * s),
             kCoarse);
  });

  // Legs: short and sturdy, with darker paws.
  k.Mirrored([&](Kit& m, float s) {
    for (float z : {0.24f, -0.26f}) {
      bool front = z > 0.f;
      float r = front ? 0.09f : 0.1f;
      Vec3 hip{0.2f * s, 0.32f, z};
      Vec3 foot{0.22f * s, 0.1f, z + 0.03f};
      m.Limb(hip, foot, r, body);
      m.Blob(foot + Vec3(0.f, -0.03f, 0.04f), {0.105f, 0.065f, 0.13f}, dark, fc::QuatIdentity(),
             kMedium);
      if (t.moreSpikes)  // claws
        for (int c = -1; c <= 1; ++c)
          m.Spike(foot + Vec3(0.04f * static_cast<float>(c), -0.04f, 0.15f), {0.f, -0.2f, 1.f},
                  0.018f, 0.05f, bone, 6);
    }
  });

  // Tail: a plume curled up onto the back. A tail reaching out behind would show above the head
  // of an enemy seen from the player's side (the camera looks down over the enemies' heads) and
  // read as an antenna; curled up it reads as fluff, and from behind as a tail.
  const Vec3 tailRoot{0.f, 0.55f, -0.42f}, tailBend{0.f, 0.74f, -0.54f}, plume{0.f, 0.86f, -0.42f};
  k.Tube(tailRoot, tailBend, 0.075f, 0.085f, body);
  k.Blob(tailBend, Vec3(0.085f), body, fc::QuatIdentity(), kMedium);
  k.Blob(plume, {0.12f, 0.1f, 0.14f}, body, fc::Euler(-25.f, 0.f, 0.f), kMedium);
  if (t.markings)
    k.Blob(plume + Vec3(0.f, 0.05f, 0.06f), {0.08f, 0.06f, 0.08f}, dark, fc::QuatIdentity(),
           kMedium);
  if (t.moreSpikes)
    for (float x : {-0.06f, 0.06f})
      k.Spike(plume + Vec3(x, 0.07f, -0.06f), {x * 4.f, 1.f, -0.8f}, 0.03f, 0.1f, bone, 8);

  // Stripes across the back.
  if (t.markings && !t.armour)
    for (float z : {-0.22f, -0.04f, 0.14f})
      k.Blob({0.f, 0.78f + 0.02f * (z > 0.f ? -1.f : 0.f), z}, {0.2f, 0.035f, 0.055f}, dark,
             RotX(z * 20.f), kMedium);

  // Horns: little nubs first, then big curved ones.
  if (t.horns && !t.bigHorns)
    k.Mirrored([&](Kit& m, float s) {
      m.Spike(head + Vec3(0.1f * s, 0.2f, 0.02f), {0.35f * s, 1.f, 0.15f}, 0.05f, 0.15f, bone, 10);
    });
  if (t.bigHorns)
    k.Mirrored([&](Kit& m, float s) {
      float len = t.level >= 8 ? 0.4f : 0.34f;
      m.Horn(head + Vec3(0.15f * s, 0.16f, -0.02f), {s, 0.45f, 0.05f}, {0.f, 0.f, s}, 0.07f, len,
             38.f, bone, 3);
    });

  // A ridge of spikes along the spine; taller and longer once the beast has more of them.
  if (t.spikes) {
    const float big = t.moreSpikes ? 1.35f : 1.f;
    for (float z : {0.18f, -0.02f, -0.22f, -0.38f}) {
      float y = 0.8f - 0.25f * std::max(0.f, -z - 0.2f);
      k.Spike({0.f, y - 0.03f, z}, {0.f, 1.f, -0.35f}, 0.055f * big, 0.16f * big,
              t.armour ? bone : dark, 10);
    }
  }

  // Armour: shoulder plates, a saddle plate and a brow plate; gold-trimmed from level 7.
  if (t.armour) {
    k.Mirrored([&](Kit& m, float s) {
      m.Blob({0.27f * s, 0.68f, 0.18f}, {0.15f, 0.1f, 0.17f}, armour, RotZ(-32.f * s), kMedium);
      m.Spike({0.33f * s, 0.76f, 0.18f}, {0.6f * s, 1.f, 0.f}, 0.035f, 0.1f, bone, 8);
    });
    k.Blob({0.f, 0.77f, -0.1f}, {0.27f, 0.07f, 0.3f}, armour, fc::QuatIdentity(), kMedium);
    k.Blob(head + Vec3(0.f, 0.17f, 0.1f), {0.15f, 0.05f, 0.13f}, armour, RotX(-20.f), kMedium);
    k.Ring({0.f, 0.66f, 0.3f}, {0.f, 0.55f, 1.f}, 0.23f, 0.035f,
           t.goldTrim ? kGold : Shade(kSteel, 0.8f));
  }
  if (t.goldTrim) {
    // A gold rim round the saddle and a medallion on the chest.
    k.Ring({0.f, 0.78f, -0.1f}, fc::kUp, 0.26f, 0.022f, kGold, 28, 6);
    k.Blob({0.f, 0.58f, 0.47f}, {0.07f, 0.07f, 0.03f},
           t.glow ? Vec4(0.4f, 0.9f, 1.f, 1.f) : Vec4(0.9f, 0.15f, 0.2f, 1.f), fc::QuatIdentity(),
           kMedium);
  }
  if (t.crown)
    Crown(k, head + Vec3(0.f, 0.23f, -0.01f), 0.12f,
          t.glow ? Vec4(0.3f, 0.9f, 1.f, 1.f) : Vec4(0.85f, 0.1f, 0.25f, 1.f));
  if (t.glow) {
    // Glowing gems down the spine.
    for (float z : {0.08f, -0.12f, -0.3f})
      k.Blob({0.f, 0.83f - 0.1f * std::max(0.f, -z - 0.2f), z}, Vec3(0.04f),
             {0.55f, 0.95f, 1.f, 1.f}, fc::QuatIdentity(), kCoarse);
  }
  if (t.radiant) {
    LightWings(k, {0.18f, 0.78f, -0.05f}, 0.6f, {1.f, 0.92f, 0.6f, 1.f});
    k.Ring(head + Vec3(0.f, 0.48f, -0.05f), fc::kUp, 0.15f, 0.018f, {1.f, 0.9f, 0.45f, 1.f}, 28, 6);
  }

  fc::Mesh mesh = k.Build(fmt::format("Beast{}", t.level), dropBuried);
  ScaleMesh(mesh, t.size);
  return mesh;
}

// ---- humans ----

fc::Mesh BuildHuman(int level, bool dropBuried) {
  const TierLook t = LookOf(level);
  Kit k;
  const Vec4 tunic = t.color, dark = t.accent;
  const Vec4 metal = t.crown ? kGold : kSteel;
  const Vec4 pants = Mix(Shade(t.color, 0.35f), Vec4(0.25f, 0.22f, 0.3f, 1.f), 0.6f);
  const Vec4 hair = t.level >= 8 ? Vec4(0.98f, 0.85f, 0.45f, 1.f) : Vec4(0.45f, 0.27f, 0.14f, 1.f);
  const bool staff = t.moreSpikes;  // from level 6 the Rangers are casters

  // Legs and boots.
  k.Mirrored([&](Kit& m, float s) {
    m.Limb({0.085f * s, 0.36f, 0.f}, {0.09f * s, 0.12f, 0.01f}, 0.075f, pants);
    m.Blob({0.09f * s, 0.065f, 0.04f}, {0.08f, 0.065f, 0.12f}, Shade(kLeather, 0.7f),
           fc::QuatIdentity(), kMedium);
  });
  // Capsule body with a flared tunic skirt and a belt.
  k.Limb({0.f, 0.52f, 0.f}, {0.f, 0.78f, 0.f}, 0.2f, tunic, kFine);
  k.Tube({0.f, 0.54f, 0.f}, {0.f, 0.3f, 0.f}, 0.2f, 0.25f, tunic, 18, true);
  k.Ring({0.f, 0.53f, 0.f}, fc::kUp, 0.2f, 0.032f, t.goldTrim ? kGold : kLeather, 24, 8);
  k.Cube({0.f, 0.53f, 0.215f}, {0.07f, 0.06f, 0.03f}, kGold);

  // Arms: the left holds the weapon out in front, the right draws.
  const Vec3 leftHand{-0.31f, 0.66f, 0.24f}, rightHand{0.27f, 0.7f, 0.16f};
  k.Limb({-0.21f, 0.86f, 0.f}, leftHand, 0.058f, tunic);
  k.Limb({0.21f, 0.86f, 0.f}, rightHand, 0.058f, tunic);
  k.Blob(leftHand, Vec3(0.062f), kSkin, fc::QuatIdentity(), kMedium);
  k.Blob(rightHand, Vec3(0.058f), kSkin, fc::QuatIdentity(), kMedium);

  // Head: round, with big eyes and rosy cheeks.
  const Vec3 head{0.f, 1.12f, 0.f};
  k.Blob(head, {0.2f, 0.2f, 0.19f}, kSkin);
  k.Mirrored([&](Kit& m, float s) {
    Vec3 eye = head + Vec3(0.072f * s, 0.005f, 0.168f);
    m.Blob(eye, {0.03f, 0.045f, 0.02f}, kInk, fc::QuatIdentity(), kMedium);
    m.Blob(eye + Vec3(-0.008f * s, 0.016f, 0.014f), Vec3(0.01f), kEyeWhite, fc::QuatIdentity(),
           kCoarse);
    m.Blob(head + Vec3(0.12f * s, -0.055f, 0.14f), {0.04f, 0.024f, 0.02f}, {1.f, 0.55f, 0.55f, 1.f},
           fc::QuatIdentity(), kCoarse);
  });
  k.Blob(head + Vec3(0.f, -0.085f, 0.17f), {0.035f, 0.012f, 0.012f}, Shade(kSkin, 0.6f),
         fc::QuatIdentity(), kCoarse);

  // Head wear: hair, a hood, a horned helmet; casters keep the hood under a circlet.
  if (!t.markings) {
    k.Blob(head + Vec3(0.f, 0.07f, -0.03f), {0.212f, 0.16f, 0.2f}, hair);
    k.Blob(head + Vec3(0.02f, 0.13f, 0.1f), {0.16f, 0.06f, 0.1f}, hair, RotZ(-8.f), kMedium);
  } else if (!t.horns || staff) {
    k.Blob(head + Vec3(0.f, 0.02f, -0.07f), {0.235f, 0.235f, 0.22f}, dark);
    k.Spike(head + Vec3(0.f, 0.05f, -0.22f), {0.f, -0.4f, -1.f}, 0.08f, 0.16f, dark, 10);
    k.Blob(head + Vec3(0.f, 0.12f, 0.11f), {0.15f, 0.05f, 0.09f}, hair, fc::QuatIdentity(),
           kMedium);
  } else {
    k.Blob(head + Vec3(0.f, 0.08f, -0.01f), {0.218f, 0.16f, 0.21f}, metal);
    k.Cube(head + Vec3(0.f, 0.11f, 0.2f), {0.035f, 0.12f, 0.03f}, Shade(metal, 0.85f));
    k.Mirrored([&](Kit& m, float s) {
      m.Horn(head + Vec3(0.17f * s, 0.12f, 0.f), {s, 0.55f, 0.f}, {0.f, 0.f, s}, 0.04f, 0.2f, 32.f,
             kIvory, 3);
    });
  }

  // Quiver on the back (archers), with fletchings in the tier's colour.
  if (t.markings && !staff) {
    k.Tube({0.1f, 0.55f, -0.22f}, {-0.06f, 0.98f, -0.27f}, 0.065f, 0.075f, kLeather, 12, true);
    for (int i = 0; i < 3; ++i)
      k.Blob({-0.04f + 0.035f * static_cast<float>(i), 1.03f,
              -0.27f + 0.02f * static_cast<float>(i - 1)},
             {0.02f, 0.06f, 0.012f}, t.light, fc::QuatIdentity(), kCoarse);
  }
  // Shoulder pads with spikes.
  if (t.spikes)
    k.Mirrored([&](Kit& m, float s) {
      m.Blob({0.22f * s, 0.88f, 0.f}, {0.11f, 0.075f, 0.12f}, metal, RotZ(-20.f * s), kMedium);
      m.Spike({0.26f * s, 0.93f, 0.f}, {0.5f * s, 1.f, 0.f}, 0.03f, 0.1f,
              t.goldTrim ? kIvory : Shade(kSteel, 0.8f), 8);
    });
  // A cape from the shoulders.
  if (t.bigHorns) {
    // A colour that stands apart from the tunic's.
    static const Vec4 kCapes[] = {{0.32f, 0.2f, 0.6f, 1.f},   {0.95f, 0.78f, 0.3f, 1.f},
                                  {0.62f, 0.14f, 0.16f, 1.f}, {0.72f, 0.1f, 0.2f, 1.f},
                                  {0.75f, 0.1f, 0.25f, 1.f},  {0.2f, 0.35f, 0.8f, 1.f},
                                  {0.92f, 0.75f, 0.3f, 1.f}};
    Vec4 cape = kCapes[std::clamp(t.level - 4, 0, 6)];
    k.Sheet({{0.f, 0.88f, -0.17f},
             {-0.2f, 0.88f, -0.14f},
             {-0.28f, 0.5f, -0.25f},
             {-0.3f, 0.2f, -0.32f},
             {0.f, 0.16f, -0.36f},
             {0.3f, 0.2f, -0.32f},
             {0.28f, 0.5f, -0.25f},
             {0.2f, 0.88f, -0.14f}},
            cape, 0.025f);
  }
  // Chest armour.
  if (t.armour) {
    k.Blob({0.f, 0.72f, 0.1f}, {0.19f, 0.17f, 0.11f}, metal, fc::QuatIdentity(), kMedium);
    if (t.goldTrim)
      k.Blob({0.f, 0.74f, 0.205f}, {0.05f, 0.05f, 0.02f},
             t.glow ? Vec4(0.4f, 0.9f, 1.f, 1.f) : Vec4(0.2f, 0.5f, 1.f, 1.f), fc::QuatIdentity(),
             kMedium);
  }

  // The weapon.
  if (!staff) {
    // A bow: an arc of wood bending away from the archer, and its string; a longbow from level 5.
    float R = t.armour ? 0.46f : 0.38f;
    Vec4 wood = t.goldTrim ? kGold : kWood;
    const int n = 8;
    Vec3 prev;
    for (int i = 0; i <= n; ++i) {
      float a = glm::radians(-62.f + 124.f * static_cast<float>(i) / static_cast<float>(n));
      Vec3 p = leftHand + Vec3(0.f, R * std::sin(a), -R * (1.f - std::cos(a)) * 0.8f + 0.02f);
      if (i > 0) k.Tube(prev, p, 0.022f, 0.022f, wood, 8, true);
      prev = p;
    }
    float a0 = glm::radians(62.f);
    Vec3 top = leftHand + Vec3(0.f, R * std::sin(a0), -R * (1.f - std::cos(a0)) * 0.8f + 0.02f);
    Vec3 bottom = top - Vec3(0.f, 2.f * R * std::sin(a0), 0.f);
    k.Tube(top, bottom, 0.006f, 0.006f, {0.95f, 0.95f, 0.9f, 1.f}, 5, false);
    k.Blob(leftHand, {0.04f, 0.07f, 0.04f}, t.light, fc::QuatIdentity(), kCoarse);
  } else {
    // A staff with a glowing orb held in a claw of prongs.
    Vec3 foot = leftHand + Vec3(-0.02f, -0.6f, 0.f), tip = leftHand + Vec3(0.f, 0.62f, 0.f);
    k.Tube(foot, tip, 0.028f, 0.033f, t.goldTrim ? Shade(kGold, 0.85f) : kWood, 10, true);
    float orb = t.glow ? 0.1f : 0.08f;
    Vec4 orbColor = t.glow ? Vec4(0.6f, 0.95f, 1.f, 1.f) : Lighten(t.color, 0.3f);
    k.Blob(tip + Vec3(0.f, orb + 0.02f, 0.f), Vec3(orb), orbColor, fc::QuatIdentity(), kMedium);
    for (int i = 0; i < 3; ++i) {
      float a = glm::radians(120.f * static_cast<float>(i) + 30.f);
      Vec3 dir{std::cos(a) * 0.5f, 1.f, std::sin(a) * 0.5f};
      k.Spike(tip, dir, 0.02f, orb * 1.8f, t.goldTrim ? kGold : kSteel, 6);
    }
    if (t.goldTrim)
      k.Ring(tip + Vec3(0.f, orb + 0.02f, 0.f), {0.3f, 1.f, 0.2f}, orb * 1.45f, 0.012f, kGold, 24,
             6);
    // A circlet over the hood.
    if (!t.crown)
      k.Ring(head + Vec3(0.f, 0.12f, 0.02f), {0.f, 1.f, 0.25f}, 0.2f, 0.018f, kGold, 24, 6);
  }

  if (t.crown)
    Crown(k, head + Vec3(0.f, 0.21f, 0.f), 0.12f,
          t.glow ? Vec4(0.3f, 0.9f, 1.f, 1.f) : Vec4(0.85f, 0.1f, 0.25f, 1.f));
  if (t.glow) {
    // Two small orbs circling at the shoulders.
    k.Mirrored([&](Kit& m, float s) {
      m.Blob({0.36f * s, 1.05f, -0.08f}, Vec3(0.045f), {0.6f, 0.95f, 1.f, 1.f}, fc::QuatIdentity(),
             kCoarse);
    });
  }
  if (t.radiant) {
    LightWings(k, {0.12f, 0.88f, -0.16f}, 0.62f, {1.f, 0.92f, 0.6f, 1.f});
    k.Ring(head + Vec3(0.f, 0.45f, -0.05f), fc::kUp, 0.15f, 0.018f, {1.f, 0.9f, 0.45f, 1.f}, 28, 6);
  }

  fc::Mesh mesh = k.Build(fmt::format("Human{}", t.level), dropBuried);
  ScaleMesh(mesh, t.size);
  return mesh;
}

// ---- cache and marks ----

std::string UnitModelPath(Race race, int level) {
  return fmt::format("Models/Units/{}/{}", race == Race::Melee ? "Melee" : "Ranger", level);
}

std::shared_ptr<fc::Mesh> UnitModel(Race race, int level) {
  if (level < 0 || level >= kUnitLevels) {
    fc::Log::Warningf("UnitModel: level {} is outside 0..{}; showing the nearest", level,
                      kUnitLevels - 1);
    level = std::clamp(level, 0, kUnitLevels - 1);
  }
  return CachedDrawnModel(UnitModelPath(race, level), [&] {
    return race == Race::Melee ? BuildBeast(level) : BuildHuman(level);
  });
}

Vec4 TeamColor(Team team) {
  return team == Team::Enemy ? Vec4(0.95f, 0.25f, 0.22f, 1.f) : Vec4(0.2f, 0.55f, 1.f, 1.f);
}

std::vector<RingStop> TeamRingStops(Team team) {
  Vec4 c = TeamColor(team);
  auto alpha = [](Vec4 v, float a) { return Vec4(v.r, v.g, v.b, a); };
  const Vec4 shadow{0.f, 0.f, 0.f, 0.3f};
  // The enemy's disc is filled with its colour: a second cue besides the ring's hue.
  const Vec4 inner = team == Team::Enemy ? alpha(c, 0.42f) : shadow;
  return {{0.f, inner},
          {0.66f, alpha(inner, team == Team::Enemy ? 0.5f : 0.2f)},
          {0.76f, alpha(c, 0.3f)},
          {0.84f, alpha(Lighten(c, 0.3f), 0.95f)},
          {0.94f, alpha(c, 0.95f)},
          {1.f, alpha(c, 0.f)}};
}

namespace {
// Texels from a ring's centre to its edge: a ring seen close (the biggest unit at the front of
// the board) spans fewer pixels than this, so the linear filter draws its bands as smoothly as
// blended vertex colours would, with no mipmaps to soften them.
constexpr int kRingTexels = 128;
}  // namespace

std::shared_ptr<fc::Texture> MakeTeamRingTexture() {
  auto atlas = std::make_shared<fc::Texture>(2 * kRingTexels, kRingTexels);
  atlas->name = kTeamRingTexture;
  atlas->mipmaps = false;
  PaintRings(*atlas, false, kRingTexels, TeamRingStops(Team::Player));
  PaintRings(*atlas, true, kRingTexels, TeamRingStops(Team::Enemy));
  return atlas;
}

std::shared_ptr<fc::Mesh> TeamRingMesh(Team team) {
  const std::string path = std::string("Models/Marks/TeamRing/") + TeamName(team);
  if (auto cached = fc::Resources::Load<fc::Mesh>(path)) return cached;
  // The ring is drawn as a picture on a square: a few hundred thin triangles of blended colours
  // per unit cost the rasteriser far more than eight triangles and a small texture.
  if (!fc::Resources::Load<fc::Texture>(kTeamRingTexture))
    fc::RegisterTexture(kTeamRingTexture, MakeTeamRingTexture());
  auto mesh = std::make_shared<fc::Mesh>(RingSquare(
      team == Team::Enemy, kRingTexels, 2 * kRingTexels, std::string("TeamRing") + TeamName(team)));
  fc::Resources::Add<fc::Mesh>(path, mesh);
  return mesh;
}

std::shared_ptr<fc::Mesh> EnemyBannerMesh() {
  const std::string path = "Models/Marks/EnemyBanner";
  if (auto cached = fc::Resources::Load<fc::Mesh>(path)) return cached;
  // A pennant on a pole: a dark pole, a white border and a red cloth with a dark band, so it
  // reads on grass, sand and snow whatever the colour of the unit beside it.
  const Vec4 red = TeamColor(Team::Enemy);
  Kit k;
  k.Tube({0.f, 0.f, 0.f}, {0.f, 1.25f, 0.f}, 0.035f, 0.03f, {0.22f, 0.16f, 0.12f, 1.f}, 10);
  k.Blob({0.f, 1.27f, 0.f}, Vec3(0.06f), {1.f, 0.85f, 0.3f, 1.f}, fc::QuatIdentity(), {10, 8});
  const Vec3 cloth{0.27f, 1.04f, 0.f};
  k.Cube(cloth, {0.50f, 0.36f, 0.03f}, {1.f, 1.f, 1.f, 1.f});
  k.Cube(cloth, {0.44f, 0.30f, 0.05f}, red);
  k.Cube(cloth, {0.44f, 0.07f, 0.06f}, {0.45f, 0.06f, 0.06f, 1.f});
  auto mesh = std::make_shared<fc::Mesh>(k.Build("EnemyBanner"));
  fc::Resources::Add<fc::Mesh>(path, mesh);
  return mesh;
}

std::shared_ptr<fc::Mesh> BlobShadowMesh() {
  const std::string path = "Models/Marks/Shadow";
  if (auto cached = fc::Resources::Load<fc::Mesh>(path)) return cached;
  auto mesh = std::make_shared<fc::Mesh>(FlatRings(
      {{0.f, {0.f, 0.f, 0.f, 0.35f}}, {0.6f, {0.f, 0.f, 0.f, 0.28f}}, {1.f, {0.f, 0.f, 0.f, 0.f}}},
      32, "Shadow"));
  fc::Resources::Add<fc::Mesh>(path, mesh);
  return mesh;
}

}  // namespace game::art
