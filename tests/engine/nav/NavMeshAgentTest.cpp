// Agents on a 20 x 20 plane: paths, arrival, stopping, crowding, time scale and turning. Each
// case runs twice: on the open plane (the light crowd) and on the plane with a post in one
// corner, which makes it a mesh with a hole, walked by the Detour crowd.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationWorld.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// The static mesh is built on the first call and handed to each later one, so the build is paid
// for once and every user of it must leave the mesh unchanged.
std::shared_ptr<NavMesh> Plane() {
  static std::shared_ptr<NavMesh> mesh = NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {20, 0, 20}}});
  return mesh;
}

// The post covers x 7 to 8 and z -8 to -7. The routes in these tests pass clear of that corner, so
// the same distances and times are expected from both crowds.
std::shared_ptr<NavMesh> PlaneWithPost() {
  static std::shared_ptr<NavMesh> mesh =
      NavMeshBuilder::BuildFromBoxes({{{0, 0, 0}, {20, 0, 20}}}, {{{7.5f, 1, -7.5f}, {1, 2, 1}}});
  return mesh;
}

class NavMeshAgentTest : public ::testing::TestWithParam<bool> {
 protected:
  // The last check proves that the mesh really selected the crowd named by the parameter. Without
  // it, both runs could walk the same crowd and still pass.
  void SetUp() override {
    world.OpenScene();
    ASSERT_TRUE(Mesh());
    nav().SetNavMesh(Mesh());
    ASSERT_EQ(nav().openField(), GetParam());
  }
  static std::shared_ptr<NavMesh> Mesh() { return GetParam() ? Plane() : PlaneWithPost(); }
  NavigationWorld& nav() { return world.engine().Get<NavigationWorld>(); }
  // The position is set before the component is added, so the agent joins the navigation world at
  // `at` and not at the object's default place.
  NavMeshAgent* Agent(const char* name, Vec3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    return g->AddComponent<NavMeshAgent>();
  }
  // Frames until the agent is within `slack` of its stopping distance, or -1.
  int FramesToArrive(NavMeshAgent* a, int limit, float slack = 0.05f) {
    for (int i = 1; i <= limit; ++i) {
      world.Frames(1);
      // A pending path is ruled out first. An agent with no path at all reads a distance of 0 and
      // would count as arrived, so callers set a destination before they count frames.
      if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance + slack) return i;
    }
    return -1;
  }

  test::TestWorld world;
};

TEST_P(NavMeshAgentTest, ReachesTheDestinationAndStopsAtTheStoppingDistance) {
  NavMeshAgent* a = Agent("Walker", {-8, 0, -8});
  a->stoppingDistance = 1.5f;
  EXPECT_EQ(a->remainingDistance(), 0.f);  // no path yet
  EXPECT_FALSE(a->hasPath());

  ASSERT_TRUE(a->SetDestination({8, 0, 8}));
  EXPECT_TRUE(a->pathPending());
  // While the path is pending the distance is infinite, so a comparison with the stopping distance
  // cannot report an arrival too early.
  EXPECT_EQ(a->remainingDistance(), std::numeric_limits<float>::infinity());
  world.Frames(1);
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_NEAR(a->remainingDistance(), std::sqrt(2.f) * 16.f, 0.2f);

  // 22.6 units at 3.5 per second: about 6.5 s.
  int frames = FramesToArrive(a, 12 * 60);
  ASSERT_GT(frames, 0);
  EXPECT_NEAR(frames / 60.f, 22.6f / 3.5f, 1.2f);
  // Two more seconds show that the agent holds its place at 1.5 from the goal, still with its
  // path, instead of creeping on to the point itself.
  world.Seconds(2);
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(a->remainingDistance(), 1.5f, 0.15f);
  EXPECT_NEAR(Distance(a->transform().position(), {8, 0, 8}), 1.5f, 0.15f);
  EXPECT_LT(glm::length(a->velocity()), 0.05f);
  EXPECT_NEAR(a->transform().position().y, 0.f, 0.1f);
}

TEST_P(NavMeshAgentTest, ResetPathAndRefusedDestinations) {
  NavMeshAgent* a = Agent("Walker", {0, 0, 0});
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  world.Frames(10);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->remainingDistance(), 0.f);
  // A second is allowed for the agent to come to rest. Only then is its place recorded and
  // compared after another 30 frames.
  world.Frames(60);
  Vec3 settled = a->transform().position();
  world.Frames(30);
  EXPECT_LT(Distance(a->transform().position(), settled), 1e-3f);
  // Ten frames at 3.5 per second cover less than 0.6 units, so an x below 2 shows that the agent
  // did not walk on towards 5.
  EXPECT_LT(settled.x, 2.f);

  EXPECT_FALSE(a->SetDestination({40, 0, 0}));  // far from any mesh
  EXPECT_TRUE(world.log().Contains("no navigation mesh near"));
  EXPECT_FALSE(a->SetDestination({std::nanf(""), 0, 0}));
  EXPECT_FALSE(a->hasPath());
  // The point is the one accepted at the start of the test, so this refusal can only come from the
  // agent being disabled.
  a->SetEnabled(false);
  EXPECT_FALSE(a->SetDestination({5, 0, 0}));
}

TEST_P(NavMeshAgentTest, DestinationRenewedEveryFrameStillResolves) {
  // A chaser asks for a new point each Update; each request resolves in that frame's
  // Navigation phase, so the path left can be read on the next Update.
  NavMeshAgent* a = Agent("Chaser", {-6, 0, 0});
  a->stoppingDistance = 0.f;
  float target = 6.f;
  int arrivedAt = -1;
  for (int i = 0; i < 600 && arrivedAt < 0; ++i) {
    // On the first pass no destination has been set yet, so there is no path to read.
    if (i > 0) {
      ASSERT_FALSE(a->pathPending());
      // The distance read here belongs to the target of the previous frame. The pass still
      // finishes with one more request and frame, and the 0.3 tolerance at the end covers that
      // small extra movement.
      if (a->remainingDistance() <= 1.5f) arrivedAt = i;
    }
    // The target closes in at 0.5 per second and the agent at up to 3.5. The gap of 12 shrinks to
    // 1.5 in about 2.6 s, or some 160 frames, well inside the limit of 600.
    target -= 0.5f / 60.f;  // the enemy walks towards the chaser
    ASSERT_TRUE(a->SetDestination({target, 0, 0}));
    world.Frames(1);
  }
  EXPECT_GT(arrivedAt, 0);
  EXPECT_NEAR(a->transform().position().x, target - 1.5f, 0.3f);
}

TEST_P(NavMeshAgentTest, CrossingAgentsKeepApart) {
  // The two start 0.2 apart in z but head for points on z = 0, so their ways meet almost head on
  // near the middle.
  NavMeshAgent* a = Agent("A", {-6, 0, 0.1f});
  NavMeshAgent* b = Agent("B", {6, 0, -0.1f});
  ASSERT_TRUE(a->SetDestination({6, 0, 0}));
  ASSERT_TRUE(b->SetDestination({-6, 0, 0}));
  float closest = 1e9f;
  // The 12 units take about 3.4 s at full speed. Eight seconds leave room for the detour around
  // each other and for settling at the goal.
  for (int i = 0; i < 8 * 60; ++i) {
    world.Frames(1);
    closest = std::min(closest, Distance(a->transform().position(), b->transform().position()));
  }
  // They steer around each other once close: pushed apart only where they overlap, they would
  // pass touching.
  EXPECT_GE(closest, (a->radius + b->radius) * 1.1f);
  EXPECT_LT(Distance(a->transform().position(), {6, 0, 0}), 0.5f);
  EXPECT_LT(Distance(b->transform().position(), {-6, 0, 0}), 0.5f);
}

TEST_P(NavMeshAgentTest, TimeScaleThreeArrivesThreeTimesSooner) {
  NavMeshAgent* a = Agent("Walker", {-8, 0, 0});
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  int normal = FramesToArrive(a, 20 * 60);

  a->Warp({-8, 0, 0});
  // A warp keeps the destination and asks for a new path, so the old request is dropped here
  // before the second run is timed.
  a->ResetPath();
  // Arrival is counted in frames, and at scale 3 each frame carries three times the game time. The
  // 16 units that take roughly 275 frames at normal scale should then take about 90.
  Time::SetTimeScale(3.f);
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  int fast = FramesToArrive(a, 20 * 60);
  Time::SetTimeScale(1.f);
  ASSERT_GT(normal, 0);
  ASSERT_GT(fast, 0);
  EXPECT_NEAR(static_cast<float>(normal) / fast, 3.f, 0.35f);
}

TEST_P(NavMeshAgentTest, DisabledAgentDoesNotMoveAndComesBackWhereItIs) {
  NavMeshAgent* a = Agent("Walker", {-8, 0, 0});
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  world.Frames(30);
  a->SetEnabled(false);
  // The agent leaves the crowd inside SetEnabled, with no frame needed in between.
  EXPECT_EQ(nav().agentCount(), 0u);
  Vec3 at = a->transform().position();
  world.Frames(60);
  EXPECT_EQ(a->transform().position(), at);

  // Moved while off: enabled again, it stands where the object is, without a path.
  a->transform().SetPosition({2, 0, 3});
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  world.Frames(10);
  // Staying put for ten frames shows that the old destination at x = 8 was forgotten when the
  // agent was disabled.
  EXPECT_LT(Distance(a->transform().position(), {2, 0, 3}), 1e-3f);
  ASSERT_TRUE(a->SetDestination({2, 0, 8}));
  world.Frames(60);
  EXPECT_GT(a->transform().position().z, 3.5f);

  // Deactivating the object takes it out as well.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(nav().agentCount(), 0u);
}

// From rest an agent gains speed at its acceleration until it walks at its speed.
TEST_P(NavMeshAgentTest, SpeedsUpAtItsAccelerationToItsSpeed) {
  NavMeshAgent* a = Agent("Walker", {-8, 0, 0});
  a->acceleration = 4.f;
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  float elapsed = 0.f;
  for (float at : {0.25f, 0.5f, 1.5f}) {
    // The values of `at` count from the start of the walk, so just the part not yet simulated is
    // run.
    world.Seconds(at - elapsed);
    elapsed = at;
    SCOPED_TRACE("after " + std::to_string(at) + " s");
    // With an acceleration of 4 the expected speeds are 1 after 0.25 s and 2 after 0.5 s. After
    // 1.5 s the product is 6, which is capped at the agent's speed of 3.5.
    EXPECT_NEAR(glm::length(a->velocity()), std::min(a->acceleration * at, a->speed), 0.3f);
  }
}

TEST_P(NavMeshAgentTest, TurningIsLimitedByAngularSpeed) {
  NavMeshAgent* a = Agent("Turner", {0, 0, 0});
  a->angularSpeed = 120.f;
  // The high acceleration lets the velocity swing round almost at once, which leaves the angular
  // speed as the limit on the turn.
  a->acceleration = 100.f;
  ASSERT_TRUE(a->SetDestination({0, 0, -8}));  // straight behind
  Quat previous = a->transform().rotation();
  float turned = 0.f;
  for (int i = 0; i < 30; ++i) {
    world.Frames(1);
    float step = AngleBetween(previous, a->transform().rotation());
    // 120 degrees per second at 60 frames per second is 2 degrees a frame. Thirty frames give 60
    // at most, so the total above 50 checked below needs nearly the full rate throughout.
    EXPECT_LE(step, 120.f / 60.f + 0.01f) << "frame " << i;
    turned += step;
    previous = a->transform().rotation();
  }
  EXPECT_GT(turned, 50.f);  // it does turn, at full rate
  // The half turn needs 1.5 s at this rate, and with the 30 frames above the agent has had 2.5 s.
  world.Seconds(2);
  EXPECT_LT(AngleBetween(a->transform().rotation(), LookRotation({0, 0, -1})), 3.f);

  NavMeshAgent* fixed = Agent("Fixed", {5, 0, 0});
  fixed->updateRotation = false;
  ASSERT_TRUE(fixed->SetDestination({5, 0, -8}));
  world.Frames(60);
  // The agent walks straight backwards for a second, yet its rotation stays as it was created.
  EXPECT_LT(AngleBetween(fixed->transform().rotation(), QuatIdentity()), 1e-3f);
}

TEST_P(NavMeshAgentTest, StopKeepsThePathAndResumeWalksOn) {
  NavMeshAgent* a = Agent("Walker", {-8, 0, 0});
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  world.Frames(60);
  a->Stop();
  EXPECT_TRUE(a->isStopped());
  // Stop clears the velocity at once, before another frame runs, so an exact comparison with zero
  // holds.
  EXPECT_EQ(a->velocity(), Vec3(0.f));
  Vec3 at = a->transform().position();
  world.Frames(30);
  EXPECT_LT(Distance(a->transform().position(), at), 1e-3f);
  EXPECT_TRUE(a->hasPath());
  a->Resume();
  world.Frames(30);
  EXPECT_GT(a->transform().position().x, at.x + 0.5f);
}

TEST_P(NavMeshAgentTest, WarpAndOutsideMovesContinueFromTheNewPlace) {
  NavMeshAgent* a = Agent("Walker", {-8, 0, 0});
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  world.Frames(10);
  // The point lies 3 above the plane. The warp accepts it and drops the agent onto the mesh at
  // once, keeping x and z.
  ASSERT_TRUE(a->Warp({4, 3, 4}));
  EXPECT_NEAR(a->transform().position().x, 4.f, 1e-3f);
  EXPECT_NEAR(a->transform().position().y, 0.f, 0.1f);  // height from the mesh
  // The destination survives the warp, and a path from the new place is requested for the next
  // frame. From (4, 4) to (8, 0) it measures about 5.66.
  EXPECT_TRUE(a->pathPending());
  world.Frames(1);
  EXPECT_NEAR(a->remainingDistance(), Distance({4, 0, 4}, {8, 0, 0}), 0.2f);

  a->transform().SetPosition({0, 0, -6});  // placed by game code
  // The next frame notices that the object was moved from outside and measures the path from
  // there: 8 across and 6 along give 10.
  world.Frames(1);
  EXPECT_LT(Distance(a->transform().position(), {0, 0, -6}), 0.2f);
  EXPECT_NEAR(a->remainingDistance(), Distance({0, 0, -6}, {8, 0, 0}), 0.3f);

  EXPECT_FALSE(a->Warp({40, 0, 40}));  // nowhere near the mesh
  // A failed warp takes the agent off the mesh; it does not carry on from its former place.
  EXPECT_FALSE(a->isOnNavMesh());
}

TEST_P(NavMeshAgentTest, AgentsWaitForAMeshAndTheCrowdHasALimit) {
  nav().SetNavMesh(nullptr);
  NavMeshAgent* early = Agent("Early", {1, 2, 1});
  EXPECT_FALSE(early->isOnNavMesh());
  EXPECT_FALSE(early->SetDestination({3, 0, 3}));
  nav().SetNavMesh(Mesh());
  // No frame has run since the mesh was set: setting it takes in the waiting agent immediately and
  // brings it down from y = 2.
  EXPECT_TRUE(early->isOnNavMesh());
  EXPECT_NEAR(early->transform().position().y, 0.f, 0.1f);

  // Counting starts at 1 because the early agent already holds one place. The rest stand in rows
  // of eight, 2.3 apart, from -9 up to 7.1.
  for (int i = 1; i < NavigationWorld::kMaxAgents; ++i)
    Agent("Many", {-9.f + (i % 8) * 2.3f, 0, -9.f + (i / 8) * 2.3f});
  NavMeshAgent* extra = Agent("Extra", {0, 0, 0});
  EXPECT_FALSE(extra->isOnNavMesh());
  EXPECT_TRUE(world.log().Contains("already holds 64 agents"));
  // The full crowd, with one agent left outside it, must also get through a few frames.
  world.Frames(5);
}

TEST_P(NavMeshAgentTest, AMeleeOfAgentsStaysApartAndOnTheMesh) {
  // Five a side walk at the enemy across the field; those that meet jostle at the middle.
  std::vector<NavMeshAgent*> all;
  for (int side : {-1, 1})
    for (int i = 0; i < 5; ++i) {
      NavMeshAgent* a = Agent("Fighter", {(i - 2) * 1.5f, 0, side * 8.f});
      a->stoppingDistance = 0.5f;
      all.push_back(a);
    }
  for (int frame = 0; frame < 8 * 60; ++frame) {
    if (frame % 10 == 0)
      for (size_t i = 0; i < all.size(); ++i) {
        // The first five entries are one side and the last five the other, so adding 5 modulo 10
        // pairs each fighter with its opposite: 2 with 7, and 7 with 2.
        Vec3 foe = all[(i + 5) % all.size()]->transform().position();
        ASSERT_TRUE(all[i]->SetDestination(foe));
      }
    world.Frames(1);
  }
  float closest = 1e9f;
  for (size_t i = 0; i < all.size(); ++i) {
    Vec3 p = all[i]->transform().position();
    // 9.5 is the plane's half width of 10 less the 0.5 by which the mesh is inset for the agent's
    // radius.
    EXPECT_LE(std::abs(p.x), 9.5f + 1e-3f);
    EXPECT_LE(std::abs(p.z), 9.5f + 1e-3f);
    EXPECT_NEAR(p.y, 0.f, 0.1f);
    EXPECT_LT(std::abs(p.z), 3.f) << "fighter " << i << " never reached the middle";
    for (size_t j = i + 1; j < all.size(); ++j)
      closest = std::min(closest, Distance(p, all[j]->transform().position()));
  }
  // In the crush, bodies may overlap by up to a fifth of their combined radii, a looser bound than
  // for two agents passing in the open.
  EXPECT_GE(closest, (all[0]->radius * 2.f) * 0.8f);
}

// The parameter becomes a readable suffix, so a failure tells which crowd it came from.
INSTANTIATE_TEST_SUITE_P(Crowds, NavMeshAgentTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OpenField" : "Detour"; });

TEST(NavMeshSurfaceTest, MeshLivesWithItsSceneObject) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* ground = GameObject::Create("Ground");
  auto* surface = ground->AddComponent<NavMeshSurface>();
  // The ground is filled in after the component was added, which works because the surface builds
  // later, with the first frame.
  surface->ground = {{{0, 0.5f, 0}, {20, 1, 20}}};  // top at y = 1
  NavMeshAgent* a = GameObject::Create("Walker")->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(a->isOnNavMesh());
  world.Frames(1);  // built before the first frame
  auto& nav = world.engine().Get<NavigationWorld>();
  ASSERT_TRUE(nav.navMesh());
  // The agent existed before there was a mesh and joins by itself once the surface provides one.
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform().position().y, 1.f, 0.1f);
  GameObject::Destroy(ground);
  // A frame runs before the checks so that the destruction takes effect. The mesh then leaves the
  // navigation world, and the agent is off it again.
  world.Frames(1);
  EXPECT_FALSE(nav.navMesh());
  EXPECT_FALSE(a->isOnNavMesh());
}

}  // namespace
}  // namespace fc
