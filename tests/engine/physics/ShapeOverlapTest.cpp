// Exact overlap of collider pairs placed by their transforms (position, rotation, scale).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Plain Spec values describe shapes, and Make turns one into a live collider on a new GameObject
// in the open scene, so every test opens its TestWorld scene first. The table of pairs goes
// through ShapesOverlap in both argument orders. Two further tests hold bounds and a capsule's
// inner segment against numbers worked out by hand. The last puts three parented colliders through
// a run of changes that build on each other, comparing placedShape with WorldShape after each.
enum class Kind { Sphere, Box, Capsule };

// The helpers below fill this by position, so the order of the fields matters: a field put in
// before radius would shift their values. Make reads only the sizes that belong to the kind; the
// others keep their defaults unnoticed.
struct Spec {
  Kind kind;
  Vec3 position{0.f};
  Vec3 euler{0.f};
  Vec3 scale{1.f};
  float radius = 0.5f;  // sphere, capsule
  Vec3 size{1.f};       // box
  float height = 2.f;   // capsule
  int direction = CapsuleCollider::Y;
};

Spec Sphere(Vec3 p, float r, Vec3 scale = Vec3(1.f)) {
  return {Kind::Sphere, p, Vec3(0.f), scale, r};
}
// The size is set by name because radius stands between scale and size in Spec. Note that the turn
// comes before the scale in the arguments.
Spec Box(Vec3 p, Vec3 size, Vec3 euler = Vec3(0.f), Vec3 scale = Vec3(1.f)) {
  Spec s{Kind::Box, p, euler, scale};
  s.size = size;
  return s;
}
// The height runs end to end, caps included: with r 0.5 and h 4 the inner segment is 3 long and
// the capsule reaches 2 from its centre. There is no scale argument; a test that needs one sets it
// on the transform.
Spec Capsule(Vec3 p, float r, float h, int dir = CapsuleCollider::Y, Vec3 euler = Vec3(0.f)) {
  Spec s{Kind::Capsule, p, euler, Vec3(1.f), r};
  s.height = h;
  s.direction = dir;
  return s;
}

// Touching counts as overlap: spheres of radius 1 with centres 2 apart expect true, 2.01 apart
// false. The name is what a failure prints.
struct Case {
  const char* name;
  Spec a, b;
  bool overlap;
};

// The sizes are written after the component is added, so the collider has to use its current
// values and not those it began with. Destroying the object is up to the caller, through the
// collider's gameObject().
Collider* Make(const Spec& s) {
  GameObject* g = GameObject::Create("shape");
  g->transform().SetPosition(s.position);
  g->transform().SetEulerAngles(s.euler);
  g->transform().SetLocalScale(s.scale);
  switch (s.kind) {
    case Kind::Sphere: {
      auto* c = g->AddComponent<SphereCollider>();
      c->radius = s.radius;
      return c;
    }
    case Kind::Box: {
      auto* c = g->AddComponent<BoxCollider>();
      c->size = s.size;
      return c;
    }
    case Kind::Capsule: {
      auto* c = g->AddComponent<CapsuleCollider>();
      c->radius = s.radius;
      c->height = s.height;
      c->direction = s.direction;
      return c;
    }
  }
  // Reached only for a value outside the three kinds. The tests use the result without a null
  // check, so a new kind needs its own case above.
  return nullptr;
}

const std::vector<Case>& Cases() {
  const Vec3 o{0.f};
  // Most rows come in pairs just either side of a limit. A box of size 2 turned 45° reaches 1.414,
  // so a 0.2 sphere touches up to 1.614: 1.55 hits, 1.65 misses. At the edge, a sphere at (1.3,
  // 1.3) is 0.3 off both faces, 0.424 from the edge: radius 0.4 misses, 0.45 hits. Two boxes
  // turned alike face each other along the diagonal and need centres within 2: offsets of 1.5 give
  // 2.12, 1.4 give 1.98.
  static const std::vector<Case> cases = {
      {"sphere-sphere touching", Sphere(o, 1), Sphere({2, 0, 0}, 1), true},
      {"sphere-sphere apart", Sphere(o, 1), Sphere({2.01f, 0, 0}, 1), false},
      {"sphere-sphere scaled radius", Sphere(o, 0.5f, Vec3(2.f)), Sphere({1.4f, 0, 0}, 0.5f), true},
      {"sphere-sphere scaled radius apart", Sphere(o, 0.5f, {1, 2, 1}), Sphere({1.6f, 0, 0}, 0.5f),
       false},
      {"sphere-box face touching", Box(o, Vec3(2)), Sphere({1.5f, 0, 0}, 0.5f), true},
      {"sphere-box face apart", Box(o, Vec3(2)), Sphere({1.51f, 0, 0}, 0.5f), false},
      // The rotated corner reaches x = 1.414: only an oriented test sees these two right.
      {"sphere-box rotated corner", Box(o, Vec3(2), {0, 45, 0}), Sphere({1.55f, 0, 0}, 0.2f), true},
      {"sphere-box rotated clear", Box(o, Vec3(2), {0, 45, 0}), Sphere({1.65f, 0, 0}, 0.2f), false},
      {"sphere-box unrotated clear", Box(o, Vec3(2)), Sphere({1.55f, 0, 0}, 0.2f), false},
      // Inside the box's bounding box but beyond the edge's rounding.
      {"sphere-box past the edge", Box(o, Vec3(2)), Sphere({1.3f, 1.3f, 0}, 0.4f), false},
      {"sphere-box on the edge", Box(o, Vec3(2)), Sphere({1.3f, 1.3f, 0}, 0.45f), true},
      {"sphere-box scaled box", Box(o, Vec3(1), Vec3(0), {4, 1, 1}), Sphere({2.4f, 0, 0}, 0.5f),
       true},
      {"capsule-sphere side touching", Capsule(o, 0.5f, 4), Sphere({1, 1.4f, 0}, 0.5f), true},
      {"capsule-sphere cap touching", Capsule(o, 0.5f, 4), Sphere({0, 2.5f, 0}, 0.5f), true},
      {"capsule-sphere past the cap", Capsule(o, 0.5f, 4), Sphere({0, 2.6f, 0}, 0.5f), false},
      {"capsule-sphere along turned axis", Capsule(o, 0.5f, 4, CapsuleCollider::Z, {0, 90, 0}),
       Sphere({1.8f, 0, 0}, 0.5f), true},
      {"capsule-sphere across turned axis", Capsule(o, 0.5f, 4, CapsuleCollider::Z, {0, 90, 0}),
       Sphere({0, 0, 1.8f}, 0.5f), false},
      {"capsule-box side touching", Box(o, Vec3(2)), Capsule({1.5f, 0, 0}, 0.5f, 2), true},
      {"capsule-box side apart", Box(o, Vec3(2)), Capsule({1.6f, 0, 0}, 0.5f, 2), false},
      {"capsule-box lying above", Box(o, Vec3(2)),
       Capsule({0, 1.6f, 0}, 0.5f, 6, CapsuleCollider::X), false},
      {"capsule-box lying on", Box(o, Vec3(2)), Capsule({0, 1.45f, 0}, 0.5f, 6, CapsuleCollider::X),
       true},
      {"capsule-box rotated corner", Box(o, Vec3(2), {0, 0, 45}),
       Capsule({0, 1.85f, 0}, 0.5f, 6, CapsuleCollider::X), true},
      {"capsule-box rotated clear", Box(o, Vec3(2), {0, 0, 45}),
       Capsule({0, 1.95f, 0}, 0.5f, 6, CapsuleCollider::X), false},
      {"capsule-capsule parallel touching", Capsule(o, 0.5f, 2), Capsule({1, 0, 0}, 0.5f, 2), true},
      {"capsule-capsule parallel apart", Capsule(o, 0.5f, 2), Capsule({1.01f, 0, 0}, 0.5f, 2),
       false},
      {"capsule-capsule crossed", Capsule(o, 0.5f, 6, CapsuleCollider::X),
       Capsule({0, 0, 0.9f}, 0.5f, 6), true},
      {"box-box rotated reaching", Box(o, Vec3(2)), Box({2.3f, 0, 0}, Vec3(2), {0, 45, 0}), true},
      {"box-box rotated short", Box(o, Vec3(2)), Box({2.5f, 0, 0}, Vec3(2), {0, 45, 0}), false},
      // Bounding boxes overlap; the turned faces do not.
      {"box-box both turned apart", Box(o, Vec3(2), {0, 45, 0}),
       Box({1.5f, 0, 1.5f}, Vec3(2), {0, 45, 0}), false},
      {"box-box both turned touching", Box(o, Vec3(2), {0, 45, 0}),
       Box({1.4f, 0, 1.4f}, Vec3(2), {0, 45, 0}), true},
  };
  return cases;
}

TEST(ShapeOverlapTest, PairsOverlapExactlyWhenTheyTouch) {
  test::TestWorld world;
  world.OpenScene();
  for (const Case& c : Cases()) {
    Collider* a = Make(c.a);
    Collider* b = Make(c.b);
    EXPECT_EQ(ShapesOverlap(a->WorldShape(), b->WorldShape()), c.overlap) << c.name;
    // The answer must not depend on which shape comes first, which matters most for pairs of
    // different kinds.
    EXPECT_EQ(ShapesOverlap(b->WorldShape(), a->WorldShape()), c.overlap) << c.name << " (swapped)";
    // Each row gets fresh objects and removes them at once, so the scene doesn't fill up with
    // earlier pairs. The collider pointers are dead from here on.
    GameObject::DestroyImmediate(a->gameObject());
    GameObject::DestroyImmediate(b->gameObject());
  }
}

TEST(ShapeOverlapTest, BoundsFollowRotationAndScale) {
  test::TestWorld world;
  world.OpenScene();
  Collider* box = Make(Box({1, 2, 3}, Vec3(2), {0, 45, 0}));
  Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 1.f, 1e-4f);
  // Half the size is 1, and at 45° the reach along x is cos 45° + sin 45° = 1.414. The turn is
  // about y, so the extent there stays 1.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.f), 1e-4f);
  EXPECT_NEAR(b.extents.y, 1.f, 1e-4f);
  Collider* capsule = Make(Capsule({0, 0, 0}, 0.5f, 4, CapsuleCollider::X));
  capsule->transform().SetLocalScale({2, 1, 1});
  // Scaling x by 2 stretches the length from 4 to 8, half of which is 4. The radius across the
  // axis follows the other two scales and stays 0.5.
  EXPECT_NEAR(capsule->bounds().extents.x, 4.f, 1e-4f);
  EXPECT_NEAR(capsule->bounds().extents.y, 0.5f, 1e-4f);
  // A capsule shorter than its diameter is a sphere.
  Collider* squat = Make(Capsule({0, 0, 0}, 1.f, 0.5f));
  // Half the height would be 0.25, but the radius of 1 wins.
  EXPECT_NEAR(squat->bounds().extents.y, 1.f, 1e-4f);
}

// A capsule runs along its own axis as the object's rotation turns it, for every axis (one
// outside X..Z runs along Y).
TEST(ShapeOverlapTest, CapsuleRunsAlongItsTurnedAxis) {
  test::TestWorld world;
  world.OpenScene();
  const Vec3 turns[] = {{0, 0, 0}, {0, 90, 0}, {30, -50, 10}, {-170, 15, 95}};
  for (int direction : {0, 1, 2, 7}) {
    for (Vec3 euler : turns) {
      Collider* c = Make(Capsule({1, 2, 3}, 0.5f, 4, direction, euler));
      const Shape s = c->WorldShape();
      // A glm matrix is indexed by column, and column i of a rotation is where it takes axis i.
      // Direction 7 has no column, so the expected one is picked by hand: 1, for Y.
      const Vec3 axis = glm::mat3_cast(c->transform().rotation())[direction == 7 ? 1 : direction];
      // The sign counts too: b must lie on the positive side of the axis. The object's position
      // drops out of the difference.
      const Vec3 along = s.b - s.a;  // 4 end to end less the two caps
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(along[i], axis[i] * 3.f, 1e-5f) << "direction " << direction << " turned "
                                                    << euler.x << "," << euler.y << "," << euler.z;
      GameObject::DestroyImmediate(c->gameObject());
    }
  }
}

// The shape a collider keeps between reads (made again in part when its object only moved)
// must be the very shape made from scratch, after every kind of change that places it.
TEST(ShapeOverlapTest, KeptShapeIsTheShapeMadeFromScratch) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* rig = GameObject::Create("Rig");
  rig->transform().SetPosition({0.3f, 0.1f, -0.7f});
  std::vector<Collider*> colliders;
  for (const Spec& s : {Sphere({1, 0, 0}, 0.4f), Box({0, 1, 2}, {1, 2, 3}, {10, 35, 0}),
                        Capsule({-1, 0, 1}, 0.3f, 2.5f, CapsuleCollider::X, {0, 20, 5})}) {
    Collider* c = Make(s);
    c->gameObject()->SetParent(rig);
    colliders.push_back(c);
  }
  // These casts rely on the order of the list above: sphere, box, capsule.
  auto* sphere = static_cast<SphereCollider*>(colliders[0]);
  auto* box = static_cast<BoxCollider*>(colliders[1]);
  auto* capsule = static_cast<CapsuleCollider*>(colliders[2]);
  // Centres away from the object's origin make a turn or a scale shift the shape as well, not just
  // reorient or resize it.
  sphere->center = {0.2f, -0.1f, 0.3f};
  capsule->center = {0, 0.4f, 0};
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  auto moveAll = [&](Vec3 by) {
    for (Collider* c : colliders) c->transform().Translate(by);
  };
  // The steps build on each other, each starting from the state the last one left, so moving or
  // removing one changes what the later ones test.
  const std::vector<Change> changes = {
      {"placed", [] {}},
      {"moved",
       [&] {
         moveAll({0.37f, -0.11f, 1.9f});
       }},
      {"moved again",
       [&] {
         moveAll({-2.3f, 0.07f, 0.013f});
       }},
      {"turned",
       [&] {
         for (Collider* c : colliders) c->transform().SetEulerAngles({5, 80, -3});
       }},
      {"moved after turning",
       [&] {
         // A move right after a turn: whatever is reused must come from the turned shape, not from
         // the one before it.
         moveAll({0.5f, 0.5f, -0.25f});
       }},
      {"scaled",
       [&] {
         for (Collider* c : colliders) c->transform().SetLocalScale({1.5f, 0.5f, 2});
       }},
      {"parent moved",
       [&] {
         rig->transform().Translate({3.1f, 0, -1.3f});
       }},
      {"parent turned",
       [&] {
         rig->transform().SetEulerAngles({0, -40, 15});
       }},
      {"parent scaled", [&] { rig->transform().SetLocalScale(Vec3(0.8f)); }},
      {"moved under the changed parent",
       [&] {
         moveAll({0.01f, 0.02f, 0.03f});
       }},
      {"own values",
       [&] {
         // Only the colliders' own values change here while the transforms stay still, so watching
         // the transforms alone would miss it.
         sphere->radius = 0.9f;
         box->size = {0.5f, 0.5f, 4};
         capsule->height = 3.5f;
         capsule->direction = CapsuleCollider::Z;
       }},
      {"centres",
       [&] {
         sphere->center = {0, 0, 0};
         box->center = {0.1f, 0, 0};
         capsule->center = {0, 0, -0.6f};
       }},
      {"moved at last",
       [&] {
         moveAll({-0.4f, 0, 0.4f});
       }},
      {"upright",
       [&] {
         rig->transform().SetEulerAngles({0, 25, 0});
         capsule->direction = CapsuleCollider::Y;
         // With the rig and the objects turned only about y, this centre lies on the capsule's own
         // upright axis. That sets up the next step, where the turn leaves the capsule as it is.
         capsule->center = {0, 0.4f, 0};
         for (Collider* c : colliders) c->transform().SetEulerAngles({0, 10, 0});
       }},
      // What a turn about the up axis leaves alone (a centred sphere, an upright capsule
      // centred on its axis) is kept; the rest is made again.
      {"turned about the up axis",
       [&] {
         for (Collider* c : colliders) c->transform().SetEulerAngles({0, -65, 0});
       }},
      {"turned and moved",
       [&] {
         for (Collider* c : colliders) c->transform().SetEulerAngles({0, 140, 0});
         moveAll({0.2f, 0, -0.3f});
       }},
      {"centre off the axis, turned",
       [&] {
         // Now 0.3 off the axis, the capsule swings sideways when turned, and so does the sphere
         // with its new centre. Neither may be kept any longer.
         capsule->center = {0.3f, 0.4f, 0};
         sphere->center = {0, 0, 0.25f};
         // The frame in between separates the new centre from the turn, so the turn arrives as a
         // change of its own.
         world.Frames(1);
         for (Collider* c : colliders) c->transform().SetEulerAngles({0, 30, 0});
       }},
      {"centred, tilted",
       [&] {
         capsule->center = Vec3(0.f);
         world.Frames(1);
         // Tilting the rig takes the capsule's axis off the vertical, so even a centred capsule
         // has to be made again.
         rig->transform().SetEulerAngles({-8, 25, 0});
       }},
      {"scaled while turning",
       [&] {
         for (Collider* c : colliders) {
           c->transform().SetEulerAngles({0, 75, 0});
           // The z scale drops from 2 to 1.5 together with the turn; a shape treated as merely
           // turned would keep its old size.
           c->transform().SetLocalScale({1.5f, 0.5f, 1.5f});
         }
       }},
  };
  for (const Change& change : changes) {
    change.apply();
    for (Collider* c : colliders) {
      // Reading the kept shape after every change also means the next change starts from a shape
      // already in place.
      const Shape& kept = c->placedShape();
      const Shape fresh = c->WorldShape();
      SCOPED_TRACE(std::string(change.name) + ", shape kind " +
                   std::to_string(static_cast<int>(fresh.kind)));
      // The comparisons allow no tolerance. A kept shape shifted by the distance moved, instead of
      // placed by the same arithmetic as a fresh one, could differ in the last bits and fail. All
      // the fields are compared for every kind.
      EXPECT_EQ(kept.kind, fresh.kind);
      EXPECT_EQ(kept.a, fresh.a);
      EXPECT_EQ(kept.b, fresh.b);
      EXPECT_EQ(kept.radius, fresh.radius);
      EXPECT_EQ(kept.center, fresh.center);
      EXPECT_EQ(kept.axes, fresh.axes);
      EXPECT_EQ(kept.halfExtents, fresh.halfExtents);
    }
  }
}

}  // namespace
}  // namespace fc
