// Scenes by name, background loads with held activation, persistent objects, the pool, Random.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Registers three scenes without opening one. Each builder makes a single root object named after
// its scene, so finding that root tells whether the scene has been built.
struct SceneFixture : ::testing::Test {
  void SetUp() override {
    auto& sm = world.engine().scenes();
    sm.Register("Menu", [](Scene&) { GameObject::Create("MenuRoot"); });
    sm.Register("Level", [](Scene&) { GameObject::Create("LevelRoot"); });
    sm.Register("Overlay", [](Scene&) { GameObject::Create("OverlayRoot"); });
  }
  test::TestWorld world;
};

TEST_F(SceneFixture, SingleLoadReplacesButKeepsPersistentObjects) {
  auto& sm = world.engine().scenes();
  std::vector<std::string> loaded;
  sm.AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
  sm.LoadScene("Menu");
  world.Frames(1);
  GameObject* keep = GameObject::Create("Keep");
  GameObject::DontDestroyOnLoad(keep);
  Ref<GameObject> menuRoot(GameObject::Find("MenuRoot"));
  // This only requests the load; the swap happens during the next frame, which is why the old root
  // is checked before and after it.
  sm.LoadScene("Level");
  EXPECT_TRUE(menuRoot);  // nothing vanishes mid-frame
  world.Frames(1);
  EXPECT_FALSE(menuRoot);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_NE(GameObject::Find("LevelRoot"), nullptr);
  EXPECT_EQ(sm.activeScene()->name(), "Level");
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Level"}));
  // A name that was never registered is refused at once with false.
  EXPECT_FALSE(sm.LoadScene("Nowhere"));
}

TEST_F(SceneFixture, AdditiveLoadKeepsTheActiveScene) {
  auto& sm = world.engine().scenes();
  sm.LoadScene("Level");
  world.Frames(1);
  sm.LoadScene("Overlay", LoadSceneMode::Additive);
  world.Frames(1);
  EXPECT_EQ(sm.activeScene()->name(), "Level");
  EXPECT_NE(GameObject::Find("LevelRoot"), nullptr);
  EXPECT_NE(GameObject::Find("OverlayRoot"), nullptr);
}

TEST_F(SceneFixture, BackgroundLoadHoldsAtTheActivationGate) {
  auto& sm = world.engine().scenes();
  auto op = sm.LoadSceneAsync("Level");
  ASSERT_TRUE(op);
  // With activation held back, progress climbs to 0.9 and stays there, and the scene's builder
  // does not run until the flag is set again.
  op->allowSceneActivation = false;
  float last = 0;
  // Thirty frames are more than the load needs, so the loop also covers frames spent waiting at
  // the gate; progress must not fall in any of them.
  for (int i = 0; i < 30; ++i) {
    world.Frames(1);
    EXPECT_GE(op->progress, last);
    last = op->progress;
  }
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(GameObject::Find("LevelRoot"), nullptr);
  op->allowSceneActivation = true;
  world.Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_NE(GameObject::Find("LevelRoot"), nullptr);
}

TEST_F(SceneFixture, BackgroundLoadTakesTheFramesItAsksFor) {
  auto& sm = world.engine().scenes();
  sm.loadFrames = 6;
  struct Case {
    int frames;     // asked for (negative: the manager's loadFrames)
    int doneAfter;  // frames until the scene is there: the load's frames, then the load itself
  };
  // The default of 6 gives 6 + 1 = 7 frames, and 3 gives 3 + 1 = 4. A request for 0 ends after 2
  // frames, just like 1, so a background load takes at least one load frame.
  const Case cases[] = {{-1, 7}, {3, 4}, {1, 2}, {0, 2}};
  for (const Case& c : cases) {
    // Replaces the Level left by the previous case, so the LevelRoot found at the end can only
    // come from this case's load.
    sm.LoadScene("Overlay");
    world.Frames(1);
    auto op = sm.LoadSceneAsync("Level", LoadSceneMode::Single, c.frames);
    ASSERT_TRUE(op);
    // Stops one frame short: the load frames are all used up, but the scene itself is not there
    // yet.
    world.Frames(c.doneAfter - 1);
    EXPECT_FALSE(op->isDone) << c.frames;
    EXPECT_FLOAT_EQ(op->progress, 0.9f) << c.frames;  // every load frame counted
    world.Frames(1);
    EXPECT_TRUE(op->isDone) << c.frames;
    EXPECT_NE(GameObject::Find("LevelRoot"), nullptr) << c.frames;
  }
}

TEST_F(SceneFixture, PoolReusesDespawnedObjectsAndSurvivesSceneLoads) {
  world.engine().scenes().LoadScene("Level");
  world.Frames(1);
  int built = 0;
  Prefab bullet{"Bullet", [&](GameObject* parent) {
                  // Counts real constructions, which tells a reused object from a newly built one.
                  ++built;
                  return GameObject::Create("Bullet", parent);
                }};
  Prefab::Register(bullet);
  auto& pool = world.engine().Get<ObjectPool>();
  GameObject* a = pool.Spawn(bullet, {1, 2, 3}, QuatIdentity());
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  pool.Despawn(a);
  EXPECT_FALSE(a->activeInHierarchy());
  GameObject* b = pool.Spawn("Bullet", {4, 5, 6}, QuatIdentity());
  // The same pointer comes back: Despawn only deactivated the object, and the next Spawn of that
  // name hands it out again at the new place.
  EXPECT_EQ(a, b);
  EXPECT_EQ(built, 1);
  // The first bullet is still out, so nothing is idle and a second one has to be built.
  pool.Spawn("Bullet", {}, QuatIdentity());
  EXPECT_EQ(built, 2);
  EXPECT_EQ(pool.activeCount(), 2u);
  pool.DespawnAll();
  EXPECT_EQ(pool.activeCount(), 0u);
  EXPECT_EQ(pool.idleCount("Bullet"), 2u);
  // A single load replaces the scene's objects, but the two idle bullets must still be there
  // afterwards.
  world.engine().scenes().LoadScene("Menu");
  world.Frames(1);
  EXPECT_EQ(pool.idleCount("Bullet"), 2u);
  EXPECT_EQ(pool.Spawn("NoSuchPrefab", {}, QuatIdentity()), nullptr);
}

TEST(RandomTest, RangesHonourTheirBounds) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is left out for integers: 2000 draws must give 0, 1 and 2, and never 3.
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 3u);
  // Equal bounds return that bound, although the integer range would otherwise be empty.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 0);  // reversed: (0, 3]
    ASSERT_GT(v, 0);
    ASSERT_LE(v, 3);
    float f = Random::Range(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
    // The small margin allows for rounding in the length of a point on the sphere's surface.
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.f + 1e-6f);
  }
  Random::InitState(99);
  int first = Random::Range(0, 1000000);
  // The same seed must repeat the same sequence, so the first draw after it is equal.
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000000), first);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST(EngineSystems, ASystemMayAddAndRemoveSystemsWhileItRuns) {
  test::TestWorld world;
  Engine& e = world.engine();
  int added = 0, self = 0;
  int selfId = 0;
  e.AddSystem(Phase::Tweens, [&] {
    // Enough additions to reallocate any vector under a running callback.
    if (Time::frameCount() == 1)
      for (int i = 0; i < 64; ++i) e.AddSystem(Phase::Tweens, [&] { ++added; });
  });
  // `selfId` is captured by reference because the id is known only once AddSystem returns; it is
  // set by the time the callback runs in a frame.
  selfId = e.AddSystem(Phase::Physics, [&] {
    ++self;
    e.RemoveSystem(selfId);
  });
  world.Frames(3);
  // The system removed itself during its first run, so the other two frames do not call it.
  EXPECT_EQ(self, 1);
  // The 64 systems added during the first frame already run in that frame, hence three runs each.
  EXPECT_EQ(added, 64 * 3);
}

}  // namespace
}  // namespace fc
