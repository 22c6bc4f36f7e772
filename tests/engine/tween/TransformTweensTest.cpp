// Transform tweens: moves in world and local space, scale, rotations, punches, shakes and paths.
#include "engine/core/Random.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace fc::test {
namespace {

// Plays tweens on game objects for a set time and compares the transform with values worked out by
// hand. The fixture creates one object, g, and tr refers to its transform, so what a tween does to
// g is read through tr. Values part way through are compared with a tolerance, because
// interpolation rounds; many end values are compared exactly, because a finished tween has to land
// on its target without drift. Tests that check a midpoint ask for linear easing, which makes the
// expected value a simple fraction.
class TransformTweensTest : public TweenTest {
 protected:
  GameObject* g = GameObject::Create("G");
  // Members are initialised in the order they are declared, so g has to stay above this line.
  Transform& tr = g->transform();
};

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(TransformTweensTest, MovesReachTheirEndsInWorldAndLocalSpace) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetPosition(Vec3(100, 0, 0));
  GameObject* child = GameObject::Create("Child", parent);
  Move(child, Vec3(1, 2, 3), 1.f)->SetEase(Ease::Linear);
  LocalMove(g, Vec3(4, 0, 0), 1.f)->SetEase(Ease::Linear);
  world.Seconds(0.5);
  // The move is in world space: half way from the parent's 100 to 1 is 50.5. At the end the local
  // x is 1 - 100 = -99.
  ExpectNear(child->transform().position(), Vec3(50.5f, 1, 1.5f));
  ExpectNear(tr.localPosition(), Vec3(2, 0, 0));
  world.Seconds(0.5);
  ExpectNear(child->transform().position(), Vec3(1, 2, 3));
  ExpectNear(child->transform().localPosition(), Vec3(-99, 2, 3));
  EXPECT_EQ(tr.localPosition(), Vec3(4, 0, 0));

  // One axis, relative: the other axes are left alone.
  tr.SetPosition(Vec3(1, 1, 1));
  // Relative, so y goes from 1 to 1 - 0.5 = 0.5, while MoveX goes to 5 itself. Both run at once,
  // so each must write only its own axis or it would undo the other.
  MoveY(g, -0.5f, 1.f)->SetRelative();
  MoveX(g, 5.f, 1.f);
  world.Seconds(1);
  EXPECT_EQ(tr.position(), Vec3(5, 0.5f, 1));
}

TEST_F(TransformTweensTest, ScaleByVectorOrNumber) {
  Scale(g, 0.5f, 1.f)->SetEase(Ease::Linear);
  world.Seconds(0.5);
  ExpectNear(tr.localScale(), Vec3(0.75f));
  world.Seconds(0.5);
  EXPECT_EQ(tr.localScale(), Vec3(0.5f));
  Scale(g, Vec3(1, 2, 3), 0.5f);
  world.Seconds(0.5);
  EXPECT_EQ(tr.localScale(), Vec3(1, 2, 3));
}

TEST_F(TransformTweensTest, RotateShortestOrBeyond360) {
  Rotate(g, Vec3(0, 90, 0), 1.f)->SetEase(Ease::Linear);
  world.Seconds(0.5);
  EXPECT_NEAR(AngleBetween(tr.rotation(), Euler(0, 45, 0)), 0.f, 0.1f);
  world.Seconds(0.5);
  EXPECT_NEAR(AngleBetween(tr.rotation(), Euler(0, 90, 0)), 0.f, 0.1f);

  // A full turn: no motion the short way, a whole spin beyond 360.
  tr.SetRotation(QuatIdentity());
  LocalRotate(g, Vec3(0, 360, 0), 1.f, RotateMode::Beyond360)->SetEase(Ease::Linear).SetRelative();
  world.Seconds(0.5);
  // The end of a full turn equals its start, so only this midpoint shows that the object turned at
  // all.
  EXPECT_NEAR(AngleBetween(tr.localRotation(), Euler(0, 180, 0)), 0.f, 0.1f);
  world.Seconds(0.5);
  EXPECT_NEAR(AngleBetween(tr.localRotation(), QuatIdentity()), 0.f, 0.1f);
}

TEST_F(TransformTweensTest, PunchSwingsAroundTheStartAndEndsExactlyOnIt) {
  struct Case {
    float elasticity;
    bool passesStart;
  };
  for (Case c : {Case{1.f, true}, Case{0.f, false}}) {
    SCOPED_TRACE(c.elasticity);
    tr.SetLocalScale(Vec3(1.f));
    float lowest = 1, highest = 1;
    auto t = PunchScale(g, Vec3(0.1f, 0.1f, 1.f), 0.3f, 5, c.elasticity);
    t->SetEase(Ease::Linear).OnUpdate([&] {
      lowest = std::min(lowest, tr.localScale().x);
      highest = std::max(highest, tr.localScale().x);
    });
    world.Seconds(0.3);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(tr.localScale(), Vec3(1.f));
    EXPECT_GT(highest, 1.05f);
    // With elasticity 1 the swing goes as far below the start as the punch allows; with 0 it must
    // never go below it, not even by rounding.
    if (c.passesStart)
      EXPECT_LT(lowest, 0.95f);
    else
      EXPECT_EQ(lowest, 1.f);
  }

  // An eased scale punch, and a looping position punch: at every loop's end, the start.
  tr.SetLocalScale(Vec3(1.f));
  PunchScale(g, Vec3(0.1f, 0.1f, 1.f), 0.3f, 5, 1.f)->SetEase(Ease::OutBounce);
  tr.SetLocalPosition(Vec3(3, 4, 0));
  auto loop = PunchPosition(g, Vec3(0, -30, 0), 1.f, 2, 0.5f);
  loop->SetLoops(-1).SetEase(Ease::Linear);
  // The expected swing: two full waves over the second, fading linearly to nothing. At t = 0.1 it
  // is 0.9 × sin(0.4π), about 0.856, so y is near -21.7. At t = 0.4 it is about -0.571, halved by
  // the elasticity, so y is near 12.6.
  auto wave = [](double t) { return (1 - t) * std::sin(4 * M_PI * t); };
  world.Frames(6);  // t = 0.1: the first swing out, down
  EXPECT_NEAR(tr.localPosition().y, 4.f - 30.f * wave(0.1), 1e-3);
  world.Frames(18);  // t = 0.4: swinging back past the start, halved by the elasticity
  EXPECT_NEAR(tr.localPosition().y, 4.f - 30.f * wave(0.4) * 0.5f, 1e-3);
  EXPECT_GT(tr.localPosition().y, 4.f);
  // 60 frames in all: the looping punch is at the end of its first loop, and the scale punch ended
  // at 0.3 s.
  world.Frames(36);
  EXPECT_EQ(tr.localScale(), Vec3(1.f));
  ExpectNear(tr.localPosition(), Vec3(3, 4, 0));
  world.Seconds(1);
  ExpectNear(tr.localPosition(), Vec3(3, 4, 0));
  EXPECT_TRUE(loop->IsPlaying());
}

TEST_F(TransformTweensTest, ShakeIsRepeatableWithTheSeedAndEndsOnTheStart) {
  auto run = [&] {
    // Seeding inside run gives both shakes the same random numbers; seeding once outside would let
    // the second carry on from where the first stopped.
    Random::InitState(99);
    tr.SetLocalPosition(Vec3(0));
    std::vector<Vec3> path;
    ShakePosition(g, 0.5f, Vec3(1, 2, 0), 8)->OnUpdate([&] { path.push_back(tr.localPosition()); });
    world.Seconds(0.5);
    return path;
  };
  auto first = run();
  auto second = run();
  // One update per frame: 0.5 s at 60 frames a second.
  ASSERT_EQ(first.size(), 30u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.back(), Vec3(0));
  // Without this check a shake that never left the start would pass all the others.
  bool moved = false;
  for (auto& p : first) {
    moved = moved || glm::length(p) > 0.1f;
    // Each axis stays within its own strength (1, 2 and 0), with a little room for rounding; a
    // strength of 0 must give exactly 0.
    EXPECT_LE(std::abs(p.x), 1.f + 1e-4f);
    EXPECT_LE(std::abs(p.y), 2.f + 1e-4f);
    EXPECT_EQ(p.z, 0.f);
  }
  EXPECT_TRUE(moved);
}

TEST_F(TransformTweensTest, PathGoesThroughItsPointsAtAnEvenSpeed) {
  tr.SetPosition(Vec3(0));
  MovePath(g, {Vec3(1, 0, 0), Vec3(1, 3, 0)}, 2.f)->SetEase(Ease::Linear);
  world.Seconds(0.5);  // a quarter of 4 units
  // The path is 1 + 3 = 4 units from the object's position, covered in 2 s, so 0.5 s reaches the
  // first point. Equal time per segment would only have reached (0.5, 0, 0).
  ExpectNear(tr.position(), Vec3(1, 0, 0));
  world.Seconds(0.5);
  ExpectNear(tr.position(), Vec3(1, 1, 0));
  world.Seconds(1);
  EXPECT_EQ(tr.position(), Vec3(1, 3, 0));

  // Restarting loops start again from the first point.
  tr.SetPosition(Vec3(0, 0, 5));
  // The first point is where the object already stands, so the first segment has no length. 1.5 s
  // is half way through the second loop, which gives z = 5.5.
  MovePath(g, {Vec3(0, 0, 5), Vec3(0, 0, 6)}, 1.f)->SetEase(Ease::Linear).SetLoops(2);
  world.Seconds(1.5);
  ExpectNear(tr.position(), Vec3(0, 0, 5.5f));
}

TEST_F(TransformTweensTest, NullObjectIsLoggedAndInert) {
  // A null object still gives a tween that can be used, only inactive, so the chained calls below
  // are harmless.
  for (auto t : {Move(nullptr, Vec3(1), 1.f), Scale(nullptr, 1.f, 1.f),
                 PunchScale(nullptr, Vec3(1), 1.f), ShakePosition(nullptr, 1.f, Vec3(1)),
                 MovePath(nullptr, {Vec3(1)}, 1.f), Rotate(nullptr, Vec3(1), 1.f)}) {
    EXPECT_FALSE(t->IsActive());
    // FAIL() returns from the enclosing function, which works here because the lambda returns
    // void. It would report a completion at any point in the second that follows.
    t->SetLoops(2).OnComplete([] { FAIL(); });
  }
  world.Seconds(1);
  EXPECT_TRUE(world.log().Contains("Tween: Move on a null object; the tween does nothing"));
  EXPECT_TRUE(world.log().Contains("Tween: Rotate on a null object"));
}

}  // namespace
}  // namespace fc::test
