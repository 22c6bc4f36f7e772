#include "src/art/models/BossModels.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "src/art/models/ModelKit.h"
#include "src/art/models/Tiers.h"

namespace game::art {

using fc::Quat;
using fc::Vec3;
using fc::Vec4;

namespace {

Quat Yaw(float deg) { return fc::Euler(0.f, deg, 0.f); }
Quat RotZ(float deg) { return fc::Euler(0.f, 0.f, deg); }

const Vec4 kFireEye{1.f, 0.35f, 0.1f, 1.f};
const Vec4 kYellowEye{1.f, 0.85f, 0.2f, 1.f};

// A slit-pupil eye in a glowing colour.
void BeastEye(Kit& k, Vec3 at, float r, Vec4 iris) {
  k.Blob(at, {r, r * 0.85f, r * 0.7f}, iris, fc::QuatIdentity(), kMedium);
  k.Blob(at + Vec3(0.f, 0.f, r * 0.45f), {r * 0.25f, r * 0.7f, r * 0.35f}, kInk, fc::QuatIdentity(),
         kCoarse);
}

// One hound head on its neck: skull, snout, ears, fangs, fiery eyes and a spiked collar.
// `yaw` turns it out to the side.
void HoundHead(Kit& k, Vec3 neckRoot, Vec3 head, float yaw, Vec4 body, Vec4 dark) {
  Quat turn = Yaw(yaw);
  auto at = [&](Vec3 local) { return head + turn * local; };
  k.Limb(neckRoot, head - turn * Vec3(0.f, 0.02f, 0.08f), 0.13f, body);
  // Collar with studs.
  Vec3 collar = glm::mix(neckRoot, head, 0.45f);
  k.Ring(collar, head - neckRoot, 0.14f, 0.035f, {0.45f, 0.12f, 0.12f, 1.f}, 20, 8);
  for (int i = 0; i < 6; ++i) {
    float a = glm::radians(60.f * static_cast<float>(i));
    Vec3 axis = glm::normalize(head - neckRoot);
    Vec3 side = glm::normalize(glm::cross(axis, fc::kRight));
    Vec3 up = glm::cross(side, axis);
    Vec3 out = side * std::cos(a) + up * std::sin(a);
    k.Spike(collar + out * 0.16f, out, 0.025f, 0.07f, kSteel, 6);
  }
  k.Blob(head, {0.17f, 0.16f, 0.18f}, body, turn);
  k.Blob(at({0.f, -0.05f, 0.17f}), {0.1f, 0.085f, 0.14f}, Shade(body, 1.15f), turn, kMedium);
  k.Blob(at({0.f, -0.01f, 0.3f}), {0.045f, 0.035f, 0.03f}, kInk, turn, kCoarse);
  // Lower jaw hanging open a little, fangs down from the upper one.
  k.Blob(at({0.f, -0.12f, 0.14f}), {0.08f, 0.04f, 0.12f}, dark, turn, kMedium);
  for (float s : {-1.f, 1.f}) {
    k.Spike(at({0.05f * s, -0.09f, 0.26f}), turn * Vec3(0.f, -1.f, 0.1f), 0.018f, 0.07f, kIvory, 6);
    k.Spike(at({0.11f * s, 0.12f, -0.04f}), turn * Vec3(0.35f * s, 1.f, -0.3f), 0.05f, 0.16f, dark,
            8);
    BeastEye(k, at({0.07f * s, 0.05f, 0.14f}), 0.035f, kFireEye);
    // Angry brow.
    k.Blob(at({0.07f * s, 0.1f, 0.14f}), {0.05f, 0.015f, 0.03f}, kInk, turn * RotZ(-20.f * s),
           kCoarse);
  }
}

}  // namespace

fc::Mesh BuildHound(Vec4 body) {
  Kit k;
  const Vec4 dark = Shade(body, 0.6f), light = Lighten(body, 0.25f);
  // A deep chest and a lean waist.
  k.Blob({0.f, 0.6f, -0.12f}, {0.3f, 0.28f, 0.45f}, body);
  k.Blob({0.f, 0.66f, 0.22f}, {0.34f, 0.34f, 0.28f}, body);
  k.Blob({0.f, 0.52f, 0.05f}, {0.26f, 0.2f, 0.4f}, light);
  // A mane of dark spikes along the back.
  for (int i = 0; i < 6; ++i) {
    float z = 0.3f - 0.14f * static_cast<float>(i);
    k.Spike({0.f, 0.86f - 0.03f * static_cast<float>(i), z}, {0.f, 1.f, -0.6f}, 0.06f, 0.16f, dark,
            8);
  }
  // Legs: long and muscular, with claws.
  k.Mirrored([&](Kit& m, float s) {
    for (float z : {0.28f, -0.38f}) {
      Vec3 hip{0.22f * s, 0.52f, z};
      Vec3 knee{0.23f * s, 0.28f, z + (z > 0.f ? 0.02f : -0.05f)};
      Vec3 paw{0.23f * s, 0.08f, z + 0.04f};
      m.Blob(hip, {0.12f, 0.18f, 0.15f}, body, fc::QuatIdentity(), kMedium);
      m.Limb(hip, knee, 0.085f, body);
      m.Limb(knee, paw, 0.07f, body);
      m.Blob(paw + Vec3(0.f, -0.02f, 0.04f), {0.09f, 0.055f, 0.12f}, dark, fc::QuatIdentity(),
             kMedium);
      for (int c = -1; c <= 1; ++c)
        m.Spike(paw + Vec3(0.035f * static_cast<float>(c), -0.03f, 0.14f), {0.f, -0.3f, 1.f},
                0.016f, 0.05f, kIvory, 6);
    }
  });
  // Three heads: the middle one high, the outer ones turned out.
  HoundHead(k, {0.f, 0.82f, 0.35f}, {0.f, 1.12f, 0.62f}, 0.f, body, dark);
  HoundHead(k, {0.16f, 0.78f, 0.32f}, {0.34f, 0.98f, 0.52f}, 28.f, body, dark);
  HoundHead(k, {-0.16f, 0.78f, 0.32f}, {-0.34f, 0.98f, 0.52f}, -28.f, body, dark);
  // A whip of a tail with a burning tip.
  Vec3 a{0.f, 0.66f, -0.52f}, b{0.f, 0.72f, -0.82f}, c{0.f, 0.86f, -1.02f};
  k.Tube(a, b, 0.07f, 0.05f, body);
  k.Tube(b, c, 0.05f, 0.03f, body);
  k.Blob(c + Vec3(0.f, 0.06f, 0.f), {0.07f, 0.12f, 0.07f}, {1.f, 0.5f, 0.1f, 1.f},
         fc::QuatIdentity(), kMedium);
  k.Spike(c + Vec3(0.f, 0.12f, 0.f), {0.f, 1.f, -0.2f}, 0.05f, 0.14f, {1.f, 0.8f, 0.2f, 1.f}, 8);
  return k.Build("Ceberus");
}

fc::Mesh BuildDragon(Vec4 body, Vec4 belly, Vec4 wing, bool fierce) {
  Kit k;
  const Vec4 dark = Shade(body, 0.62f);
  const Vec4 horn = fierce ? Vec4(0.2f, 0.16f, 0.16f, 1.f) : kIvory;
  // Body and belly plates.
  k.Blob({0.f, 0.62f, 0.f}, {0.32f, 0.3f, 0.48f}, body);
  k.Blob({0.f, 0.54f, 0.1f}, {0.25f, 0.22f, 0.38f}, belly);
  for (int i = 0; i < 4; ++i)
    k.Blob({0.f, 0.42f + 0.02f * static_cast<float>(i), 0.28f - 0.16f * static_cast<float>(i)},
           {0.2f, 0.03f, 0.06f}, Shade(belly, 0.9f), fc::QuatIdentity(), kMedium);
  // Legs: thick haunches, smaller front legs, claws.
  k.Mirrored([&](Kit& m, float s) {
    m.Blob({0.24f * s, 0.5f, -0.22f}, {0.14f, 0.22f, 0.2f}, body, fc::QuatIdentity(), kMedium);
    m.Limb({0.26f * s, 0.4f, -0.2f}, {0.27f * s, 0.1f, -0.16f}, 0.09f, body);
    m.Limb({0.22f * s, 0.5f, 0.3f}, {0.24f * s, 0.1f, 0.34f}, 0.07f, body);
    for (float z : {-0.12f, 0.38f})
      for (int c = -1; c <= 1; ++c)
        m.Spike({0.26f * s + 0.035f * static_cast<float>(c), 0.05f, z}, {0.f, -0.2f, 1.f}, 0.02f,
                0.07f, kIvory, 6);
  });
  // Neck: a rising chain to the head, spines on the back of it.
  const Vec3 neck[5] = {{0.f, 0.76f, 0.34f},
                        {0.f, 0.92f, 0.46f},
                        {0.f, 1.08f, 0.54f},
                        {0.f, 1.22f, 0.6f},
                        {0.f, 1.3f, 0.66f}};
  for (int i = 0; i < 4; ++i) {
    k.Limb(neck[i], neck[i + 1], 0.13f - 0.015f * static_cast<float>(i), body);
    k.Blob(neck[i] + Vec3(0.f, -0.04f, 0.08f), {0.1f, 0.07f, 0.06f}, belly, fc::QuatIdentity(),
           kCoarse);
    k.Spike(neck[i] + Vec3(0.f, 0.09f, -0.07f), {0.f, 0.6f, -1.f}, 0.04f, 0.12f, dark, 6);
  }
  // Head: a long snout, jaws, nostrils, horns sweeping back, eyes.
  const Vec3 head{0.f, 1.36f, 0.72f};
  k.Blob(head, {0.16f, 0.14f, 0.19f}, body);
  k.Blob(head + Vec3(0.f, -0.04f, 0.2f), {0.11f, 0.08f, 0.17f}, body, fc::QuatIdentity(), kMedium);
  k.Blob(head + Vec3(0.f, -0.12f, 0.14f), {0.09f, 0.04f, 0.16f}, belly, fc::QuatIdentity(),
         kMedium);
  k.Mirrored([&](Kit& m, float s) {
    m.Blob(head + Vec3(0.04f * s, 0.02f, 0.36f), {0.02f, 0.015f, 0.01f}, kInk, fc::QuatIdentity(),
           kCoarse);
    BeastEye(m, head + Vec3(0.1f * s, 0.06f, 0.1f), 0.04f, fierce ? kFireEye : kYellowEye);
    m.Blob(head + Vec3(0.1f * s, 0.11f, 0.1f), {0.06f, 0.018f, 0.035f}, dark, RotZ(-22.f * s),
           kCoarse);
    m.Horn(head + Vec3(0.09f * s, 0.1f, -0.08f), {0.35f * s, 0.55f, -1.f}, {1.f, 0.f, 0.f}, 0.05f,
           fierce ? 0.38f : 0.3f, -25.f, horn, 3);
    if (fierce)
      m.Spike(head + Vec3(0.14f * s, 0.f, -0.02f), {1.f * s, 0.1f, -0.6f}, 0.03f, 0.12f, horn, 6);
    for (int i = 0; i < 3; ++i)
      m.Spike(head + Vec3(0.06f * s, -0.09f, 0.18f + 0.07f * static_cast<float>(i)),
              {0.f, -1.f, 0.f}, 0.014f, 0.045f, kEyeWhite, 5);
  });
  // Wings: an arm of bone to the elbow and the tip, fingers to the trailing edge, and the
  // membrane between them.
  k.Mirrored([&](Kit& m, float s) {
    // Raised and spread, the membrane facing forwards and back, so both the player (behind the
    // board) and a gallery in front see it open.
    Vec3 shoulder{0.18f * s, 0.88f, 0.06f};
    Vec3 elbow{0.56f * s, 1.42f, -0.02f};
    Vec3 tip{1.1f * s, 1.58f, -0.14f};
    Vec3 edge[3] = {
        {1.02f * s, 0.98f, -0.2f}, {0.74f * s, 0.8f, -0.16f}, {0.42f * s, 0.76f, -0.1f}};
    m.Limb(shoulder, elbow, 0.045f, dark);
    m.Limb(elbow, tip, 0.03f, dark);
    for (const Vec3& e : edge) m.Tube(elbow, e, 0.022f, 0.01f, dark, 6, true);
    m.Spike(elbow, elbow - shoulder, 0.035f, 0.1f, horn, 6);
    m.Sheet({shoulder, elbow, tip, edge[0], edge[1], edge[2]}, wing, 0.012f);
  });
  // Tail: tapering, curling to the side, spikes on top and a spade at the end.
  const Vec3 tail[6] = {{0.f, 0.62f, -0.42f},  {0.f, 0.5f, -0.7f},    {0.08f, 0.38f, -0.95f},
                        {0.2f, 0.28f, -1.12f}, {0.34f, 0.22f, -1.2f}, {0.46f, 0.2f, -1.22f}};
  for (int i = 0; i < 5; ++i) {
    float r0 = 0.15f - 0.027f * static_cast<float>(i),
          r1 = 0.15f - 0.027f * static_cast<float>(i + 1);
    k.Tube(tail[i], tail[i + 1], r0, r1, body, 12, true);
    k.Blob(tail[i], Vec3(r0), body, fc::QuatIdentity(), kMedium);
    k.Spike(tail[i] + Vec3(0.f, r0 * 0.8f, 0.f), {0.f, 1.f, -0.5f}, 0.035f, 0.1f, dark, 6);
  }
  k.Blob(tail[5] + Vec3(0.05f, 0.f, 0.f), {0.12f, 0.025f, 0.08f}, dark, Yaw(60.f), kMedium);
  // Spikes down the back.
  for (int i = 0; i < 4; ++i)
    k.Spike({0.f, 0.9f - 0.03f * static_cast<float>(i), 0.2f - 0.18f * static_cast<float>(i)},
            {0.f, 1.f, -0.4f}, 0.05f, fierce ? 0.16f : 0.12f, dark, 8);
  return k.Build(fierce ? "RedDragon" : "GreenDragon");
}

fc::Mesh BuildRaptor(Vec4 body, Vec4 markings, bool crested) {
  Kit k;
  const Vec4 belly = Lighten(body, 0.5f);
  const Vec4 dark = Shade(body, 0.6f);
  // A lean body held level, leaning forward.
  const Quat lean = fc::Euler(-8.f, 0.f, 0.f);
  k.Blob({0.f, 0.78f, 0.f}, {0.21f, 0.24f, 0.43f}, body, lean);
  k.Blob({0.f, 0.7f, 0.06f}, {0.16f, 0.16f, 0.35f}, belly, lean, kMedium);
  // Stripes across the back.
  for (int i = 0; i < 4; ++i) {
    float z = 0.22f - 0.16f * static_cast<float>(i);
    k.Blob({0.f, 0.97f + 0.02f * static_cast<float>(i) - 0.04f, z}, {0.17f, 0.03f, 0.04f}, markings,
           lean, kCoarse);
  }
  // Neck and a long head with a toothy grin.
  k.Tube({0.f, 0.86f, 0.3f}, {0.f, 1.22f, 0.44f}, 0.11f, 0.08f, body, 12, true);
  const Vec3 head{0.f, 1.3f, 0.56f};
  k.Blob(head, {0.14f, 0.13f, 0.23f}, body);
  k.Blob(head + Vec3(0.f, -0.07f, 0.04f), {0.1f, 0.05f, 0.19f}, belly, fc::QuatIdentity(), kMedium);
  k.Mirrored([&](Kit& m, float s) {
    BeastEye(m, head + Vec3(0.075f * s, 0.04f, 0.04f), 0.032f, kYellowEye);
    m.Blob(head + Vec3(0.075f * s, 0.075f, 0.05f), {0.045f, 0.014f, 0.035f}, dark, RotZ(-18.f * s),
           kCoarse);
    m.Blob(head + Vec3(0.03f * s, 0.03f, 0.19f), {0.012f, 0.01f, 0.008f}, kInk, fc::QuatIdentity(),
           kCoarse);
    for (int i = 0; i < 4; ++i)
      m.Spike(head + Vec3(0.06f * s, -0.035f, 0.02f + 0.045f * static_cast<float>(i)),
              {0.f, -1.f, 0.1f}, 0.012f, 0.035f, kEyeWhite, 5);
  });
  if (crested) {
    // A crest of quills from the brow down the neck.
    for (int i = 0; i < 5; ++i) {
      float t = static_cast<float>(i) / 4.f;
      Vec3 at = glm::mix(head + Vec3(0.f, 0.09f, 0.05f), Vec3(0.f, 0.95f, 0.3f), t);
      k.Spike(at, {0.f, 1.f, -1.2f}, 0.03f, 0.2f - 0.06f * t, markings, 6);
    }
  }
  // A long tail balancing the head.
  // The tail sweeps out to one side: seen from in front (the player looks over the bosses'
  // heads) a tail straight behind would stand up like a horn.
  const Vec3 tail[5] = {{0.f, 0.78f, -0.34f},
                        {0.1f, 0.76f, -0.64f},
                        {0.28f, 0.72f, -0.9f},
                        {0.5f, 0.72f, -1.06f},
                        {0.72f, 0.78f, -1.12f}};
  for (int i = 0; i < 4; ++i) {
    float r0 = 0.13f - 0.028f * static_cast<float>(i),
          r1 = 0.13f - 0.028f * static_cast<float>(i + 1);
    k.Tube(tail[i], tail[i + 1], r0, std::max(r1, 0.015f), body, 12, true);
    k.Blob(tail[i], Vec3(r0), body, fc::QuatIdentity(), kMedium);
    k.Blob(tail[i] + Vec3(0.f, r0 * 0.75f, 0.f), {r0 * 0.9f, 0.025f, r0 * 0.5f}, markings,
           FromUp(fc::kUp), kCoarse);
  }
  // Legs: a strong thigh, the shin back, the foot forward, and the sickle claw.
  k.Mirrored([&](Kit& m, float s) {
    Vec3 hip{0.14f * s, 0.72f, -0.06f}, knee{0.16f * s, 0.46f, 0.1f},
        ankle{0.16f * s, 0.17f, -0.1f}, foot{0.16f * s, 0.04f, 0.04f};
    m.Blob(hip + Vec3(0.f, -0.06f, 0.03f), {0.09f, 0.2f, 0.14f}, body, fc::Euler(-25.f, 0.f, 0.f),
           kMedium);
    m.Limb(knee, ankle, 0.05f, body);
    m.Limb(ankle, foot, 0.04f, dark);
    for (int c = -1; c <= 1; c += 2)
      m.Spike(foot + Vec3(0.025f * static_cast<float>(c), -0.01f, 0.04f), {0.f, -0.2f, 1.f}, 0.016f,
              0.07f, dark, 6);
    m.Horn(foot + Vec3(0.f, 0.04f, 0.02f), {0.f, 1.f, 0.5f}, {1.f, 0.f, 0.f}, 0.022f, 0.1f, 50.f,
           kIvory, 2);
    // Small arms with claws.
    Vec3 shoulder{0.13f * s, 0.8f, 0.3f}, hand{0.16f * s, 0.64f, 0.42f};
    m.Limb(shoulder, hand, 0.035f, body);
    m.Spike(hand, {0.f, -0.6f, 1.f}, 0.014f, 0.05f, kIvory, 5);
    if (crested)
      m.Spike(shoulder + Vec3(0.03f * s, 0.f, -0.02f), {0.3f * s, 0.4f, -1.f}, 0.03f, 0.12f,
              markings, 6);
  });
  return k.Build(crested ? "Raptor2" : "Raptor1");
}

std::shared_ptr<fc::Mesh> BossModel(const std::string& name) {
  const std::string path = "Models/Bosses/" + name;
  if (auto cached = fc::Resources::Load<fc::Mesh>(path)) return cached;
  fc::Mesh mesh;
  if (name == "Ceberus") {
    mesh = BuildHound({0.36f, 0.22f, 0.27f, 1.f});
  } else if (name == "Green Dragon") {
    mesh = BuildDragon({0.3f, 0.72f, 0.32f, 1.f}, {0.95f, 0.88f, 0.5f, 1.f},
                       {0.55f, 0.85f, 0.4f, 1.f}, false);
  } else if (name == "Red Dragon") {
    mesh = BuildDragon({0.86f, 0.2f, 0.16f, 1.f}, {1.f, 0.75f, 0.35f, 1.f},
                       {0.95f, 0.45f, 0.2f, 1.f}, true);
  } else if (name == "Raptor1") {
    mesh = BuildRaptor({0.82f, 0.62f, 0.3f, 1.f}, {0.45f, 0.25f, 0.12f, 1.f}, false);
  } else if (name == "Raptor2") {
    mesh = BuildRaptor({0.42f, 0.5f, 0.72f, 1.f}, {1.f, 0.55f, 0.15f, 1.f}, true);
  } else {
    fc::Log::Warningf("BossModel: no model for a boss named \"{}\"", name);
    return nullptr;
  }
  auto shared = std::make_shared<fc::Mesh>(std::move(mesh));
  fc::Resources::Add<fc::Mesh>(path, shared);
  return shared;
}

}  // namespace game::art
