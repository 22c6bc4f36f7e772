// Trigger contacts found in the Physics phase: one enter per contact on both objects, an exit
// when it ends, and colliders that leave (disabled, deactivated, destroyed) mid-contact.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerListener.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

class Recorder : public Component, public ITriggerListener {
 public:
  std::vector<std::string> events;
  std::function<void(Collider*)> onEnter;
  void OnTriggerEnter(Collider* other) override {
    events.push_back("enter " + other->gameObject()->name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider* other) override {
    events.push_back("exit " + (other ? other->gameObject()->name() : std::string("(gone)")));
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// Removes its own object the moment it touches anything ("delete this": no member is touched
// after the call).
class SelfDestroyer : public Component, public ITriggerListener {
 public:
  void OnTriggerEnter(Collider*) override { GameObject::DestroyImmediate(gameObject()); }
};

using Events = std::vector<std::string>;

class TriggerContactTest : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene(); }

  struct Body {
    GameObject* object;
    SphereCollider* collider;
    Recorder* recorder;
  };
  Body Add(const char* name, Vec3 at, bool trigger) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    auto* c = g->AddComponent<SphereCollider>();
    c->isTrigger = trigger;
    return {g, c, g->AddComponent<Recorder>()};
  }

  test::TestWorld world;
};

TEST_F(TriggerContactTest, EnterOnceOnBothSidesThenExitAndEnterAgain) {
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body unit = Add("Unit", {0.8f, 0, 0}, false);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
  EXPECT_EQ(unit.recorder->Take(), Events{"enter Shot"});

  world.Frames(5);  // a contact that lasts is not entered again
  EXPECT_TRUE(shot.recorder->events.empty());
  EXPECT_TRUE(unit.recorder->events.empty());

  unit.object->transform().SetPosition({3, 0, 0});
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit Unit"});
  EXPECT_EQ(unit.recorder->Take(), Events{"exit Shot"});

  unit.object->transform().SetPosition({0.5f, 0, 0});
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
  EXPECT_EQ(unit.recorder->Take(), Events{"enter Shot"});
}

TEST_F(TriggerContactTest, EveryListenerOnTheObjectHearsIt) {
  Body shot = Add("Shot", {0, 0, 0}, true);
  auto* second = shot.object->AddComponent<Recorder>();
  auto* off = shot.object->AddComponent<Recorder>();
  off->SetEnabled(false);
  Add("Unit", {0.5f, 0, 0}, false);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
  EXPECT_EQ(second->Take(), Events{"enter Unit"});
  EXPECT_TRUE(off->events.empty());  // a disabled component hears nothing
}

TEST_F(TriggerContactTest, NoContactWithoutATriggerOrOnTheSameObject) {
  Body a = Add("A", {0, 0, 0}, false);
  Body b = Add("B", {0.5f, 0, 0}, false);
  auto* own = a.object->AddComponent<SphereCollider>();
  own->isTrigger = true;  // overlaps A's own collider, and B's
  world.Frames(2);
  EXPECT_EQ(a.recorder->Take(), Events{"enter B"});
  EXPECT_EQ(b.recorder->Take(), Events{"enter A"});
  EXPECT_EQ(world.engine().Get<PhysicsWorld>().contactCount(), 1u);
}

TEST_F(TriggerContactTest, LayersKeptApartNeverTouch) {
  PhysicsWorld& physics = world.engine().Get<PhysicsWorld>();
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body other = Add("Other", {0.5f, 0, 0}, true);
  Body unit = Add("Unit", {-0.5f, 0, 0}, false);
  shot.object->SetLayer(10);
  other.object->SetLayer(10);
  unit.object->SetLayer(8);
  physics.IgnoreLayerCollision(10, 10);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(10, 10));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 10));
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
  EXPECT_EQ(other.recorder->Take(), Events{"enter Unit"});
  EXPECT_EQ(unit.recorder->Take(), (Events{"enter Shot", "enter Other"}));

  // A layer changed: the pair it now allows starts, and ends when the layer changes back.
  other.object->SetLayer(8);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Other"});
  EXPECT_EQ(other.recorder->Take(), Events{"enter Shot"});
  other.object->SetLayer(10);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit Other"});
  EXPECT_EQ(other.recorder->Take(), Events{"exit Shot"});

  // Kept apart while touching: the contacts end as if the two had parted; allowed again, they
  // start again.
  physics.IgnoreLayerCollision(8, 10);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(10, 8));
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit Unit"});
  EXPECT_EQ(unit.recorder->Take(), (Events{"exit Shot", "exit Other"}));
  physics.IgnoreLayerCollision(10, 8, false);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});

  // A pair outside 0..31 is refused and changes nothing; a collider on such a layer meets all.
  physics.IgnoreLayerCollision(-1, 40);
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(-1, 40));
  unit.object->SetLayer(40);
  world.Frames(1);
  EXPECT_TRUE(shot.recorder->events.empty());
  EXPECT_EQ(physics.contactCount(), 2u);
}

TEST_F(TriggerContactTest, DisabledColliderMakesNoContact) {
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body unit = Add("Unit", {0.5f, 0, 0}, false);
  unit.collider->SetEnabled(false);
  world.Frames(3);
  EXPECT_TRUE(shot.recorder->events.empty());
  EXPECT_TRUE(unit.recorder->events.empty());

  unit.collider->SetEnabled(true);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
}

TEST_F(TriggerContactTest, LeavingEndsTheContactForTheSideThatStays) {
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body unit = Add("Unit", {0.5f, 0, 0}, false);
  world.Frames(1);
  shot.recorder->Take();
  unit.recorder->Take();

  unit.collider->SetEnabled(false);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit Unit"});
  EXPECT_TRUE(unit.recorder->events.empty());

  unit.collider->SetEnabled(true);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
  unit.recorder->Take();

  // Back to the pool and out again between two steps: a fresh contact, as for a new shot.
  shot.object->SetActive(false);
  shot.object->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(unit.recorder->Take(), (Events{"exit Shot", "enter Shot"}));
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
}

TEST_F(TriggerContactTest, DestroyedMidContactDoesNotCrash) {
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body unit = Add("Unit", {0.5f, 0, 0}, false);
  Body wall = Add("Wall", {-0.5f, 0, 0}, false);
  world.Frames(1);
  shot.recorder->Take();

  // Destroyed at the end of the frame: the object is still there when the contact ends.
  GameObject::Destroy(unit.object);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit Unit"});
  // Gone before the next step: the exit names no collider.
  GameObject::DestroyImmediate(wall.object);
  world.Frames(2);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit (gone)"});
  EXPECT_EQ(world.engine().Get<PhysicsWorld>().contactCount(), 0u);
}

// Of the two sides of a new contact, the collider that joined the world first hears first.
TEST_F(TriggerContactTest, ListenerThatRemovesTheOtherSideStopsItsEvents) {
  // The unit takes the hit and puts the shot back in the pool inside its own enter call.
  Body unit = Add("Unit", {0.5f, 0, 0}, false);
  Body shot = Add("Shot", {0, 0, 0}, true);
  unit.recorder->onEnter = [](Collider* c) { c->gameObject()->SetActive(false); };
  world.Frames(1);
  EXPECT_EQ(unit.recorder->Take(), Events{"enter Shot"});
  EXPECT_TRUE(shot.recorder->events.empty());
  world.Frames(1);
  EXPECT_EQ(unit.recorder->Take(), Events{"exit Shot"});
  EXPECT_TRUE(shot.recorder->events.empty());
}

TEST_F(TriggerContactTest, ObjectDestroyedInsideItsEnterCall) {
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body unit = Add("Unit", {0.5f, 0, 0}, false);
  Body wall = Add("Wall", {-0.5f, 0, 0}, false);
  shot.recorder->SetEnabled(false);
  shot.object->AddComponent<SelfDestroyer>();
  world.Frames(3);
  // The shot vanished while hearing its first contact: the others were never told of theirs,
  // so they hear neither an enter nor an exit.
  EXPECT_TRUE(unit.recorder->events.empty());
  EXPECT_TRUE(wall.recorder->events.empty());
  EXPECT_EQ(world.engine().Get<PhysicsWorld>().contactCount(), 0u);
}

TEST_F(TriggerContactTest, ContactsFollowTheCollidersValuesAndTheirParents) {
  // Shapes are kept between steps while nothing that places them changes: a radius, a box size,
  // a parent's move or scale must each be seen in the next step.
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body unit = Add("Unit", {2, 0, 0}, false);
  world.Frames(1);
  EXPECT_TRUE(shot.recorder->Take().empty());
  unit.collider->radius = 1.6f;
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Unit"});
  unit.collider->center = {1, 0, 0};
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit Unit"});

  GameObject* rig = GameObject::Create("Rig");
  GameObject* crate = GameObject::Create("Crate", rig);
  crate->transform().SetLocalPosition({0, 0, 3});
  auto* box = crate->AddComponent<BoxCollider>();
  world.Frames(1);
  EXPECT_TRUE(shot.recorder->Take().empty());
  rig->transform().SetPosition({0, 0, -2.6f});  // the crate's corner reaches the shot
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Crate"});
  rig->transform().SetLocalScale(Vec3(0.2f));  // the crate shrinks towards the rig, away
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"exit Crate"});
  box->size = Vec3(20.f);
  world.Frames(1);
  EXPECT_EQ(shot.recorder->Take(), Events{"enter Crate"});
}

// A collider placed where a number is not finite touches nothing, and touches again once it is
// back in place; negative numbers and zeros of either sign are finite.
TEST_F(TriggerContactTest, ShapesThatAreNotFiniteTouchNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Body shot = Add("Shot", {0, 0, 0}, true);
  struct Case {
    const char* name;
    Vec3 at, center;
    float radius;
    bool touches;
  };
  const Case cases[] = {
      {"negative numbers and zeros", {-0.3f, 0.2f, -0.f}, Vec3(-0.f), 0.5f, true},
      {"infinite position", {inf, 0, 0}, {0, 0, 0}, 0.5f, false},
      {"position not a number", {0, nan, 0}, {0, 0, 0}, 0.5f, false},
      {"infinite radius", {0.4f, 0, 0}, {0, 0, 0}, inf, false},
      {"centre not a number", {0.4f, 0, 0}, {0, 0, nan}, 0.5f, false},
  };
  for (const Case& c : cases) {
    Body unit = Add("Unit", c.at, false);
    unit.collider->center = c.center;
    unit.collider->radius = c.radius;
    world.Frames(1);
    EXPECT_EQ(shot.recorder->Take(), c.touches ? Events{"enter Unit"} : Events{}) << c.name;
    unit.object->transform().SetPosition({0.4f, 0, 0});
    unit.collider->center = Vec3(0.f);
    unit.collider->radius = 0.5f;
    world.Frames(1);
    EXPECT_EQ(shot.recorder->Take(), c.touches ? Events{} : Events{"enter Unit"}) << c.name;
    GameObject::DestroyImmediate(unit.object);
    world.Frames(1);
    shot.recorder->Take();
  }
}

// A query between two steps places the colliders it looks at: the next step must still see
// every move and every change of a collider's values made before it.
TEST_F(TriggerContactTest, QueriesBetweenStepsLoseNoChange) {
  Body shot = Add("Shot", {0, 0, 0}, true);
  Body unit = Add("Unit", {3, 0, 0}, false);
  world.Frames(1);
  auto query = [] { Physics::OverlapSphere({0, 5, 0}, 0.1f); };
  struct Step {
    const char* name;
    std::function<void()> change;
    Events heard;
  };
  const std::vector<Step> steps = {
      {"moved in",
       [&] {
         unit.object->transform().SetPosition({0.9f, 0, 0});
       },
       {"enter Unit"}},
      {"shrunk away", [&] { unit.collider->radius = 0.2f; }, {"exit Unit"}},
      {"grown back", [&] { unit.collider->radius = 0.5f; }, {"enter Unit"}},
      {"moved out",
       [&] {
         unit.object->transform().SetPosition({3, 0, 0});
       },
       {"exit Unit"}},
  };
  for (const Step& step : steps) {
    step.change();
    query();
    world.Frames(1);
    EXPECT_EQ(shot.recorder->Take(), step.heard) << step.name;
  }
}

TEST_F(TriggerContactTest, BroadPhaseFindsTheSamePairsAsBruteForce) {
  // Colliders on layers kept apart in part (one outside 0..31, which meets every other), and
  // some that change layer or turn trigger or solid between steps.
  PhysicsWorld& physics = world.engine().Get<PhysicsWorld>();
  constexpr int kLayers[] = {0, 8, 10, 40};
  physics.IgnoreLayerCollision(8, 8);
  physics.IgnoreLayerCollision(8, 0);
  physics.IgnoreLayerCollision(10, 10);
  auto meet = [&physics](const Collider* x, const Collider* y) {
    const int l = x->gameObject()->layer(), m = y->gameObject()->layer();
    const bool outside = l < 0 || l >= 32 || m < 0 || m >= 32;
    return (x->isTrigger || y->isTrigger) && (outside || !physics.GetIgnoreLayerCollision(l, m));
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-6.f, 6.f), rad(0.2f, 0.9f);
  std::vector<Collider*> all;
  for (int i = 0; i < 120; ++i) {
    Body b = Add("S", {pos(rng), pos(rng) * 0.2f, pos(rng)}, i % 3 == 0);
    b.collider->radius = rad(rng);
    b.object->SetLayer(kLayers[i % 4]);
    all.push_back(b.collider);
  }
  // Colliders far larger than the rest: a solid ground under everything, a trigger strip across
  // the field and a long capsule, which the broad phase must not lose.
  struct Big {
    Vec3 at, size;
    bool trigger;
  };
  for (const Big& big :
       {Big{{0, -1.2f, 0}, {20, 0.4f, 20}, false}, Big{{0, 0, 1}, {16, 0.5f, 0.6f}, true},
        Big{{-2, 0, 0}, {0.5f, 1, 14}, true}}) {
    GameObject* g = GameObject::Create("Big");
    g->transform().SetPosition(big.at);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = big.size;
    box->isTrigger = big.trigger;
    all.push_back(box);
  }
  GameObject* rod = GameObject::Create("Rod");
  rod->transform().SetPosition({3, 0, 0});
  rod->transform().SetRotation(Euler(90.f, 0.f, 30.f));
  rod->SetLayer(10);
  auto* capsule = rod->AddComponent<CapsuleCollider>();
  capsule->height = 12.f;
  capsule->radius = 0.3f;
  capsule->isTrigger = true;
  all.push_back(capsule);
  // The ground touches the spheres that reach down to it.
  for (size_t i = 0; i < 120; i += 7) all[i]->transform().Translate({0, -0.9f, 0});

  for (int frame = 0; frame < 4; ++frame) {
    world.Frames(1);
    size_t expected = 0;
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j)
        if (meet(all[i], all[j]) && ShapesOverlap(all[i]->WorldShape(), all[j]->WorldShape()))
          ++expected;
    EXPECT_GT(expected, 10u);
    EXPECT_EQ(physics.contactCount(), expected) << "frame " << frame;
    for (auto* c : all) c->transform().Translate({0.3f, 0, -0.2f});
    for (size_t i = static_cast<size_t>(frame); i < 120; i += 5) {
      all[i]->gameObject()->SetLayer(kLayers[(i + static_cast<size_t>(frame) + 1) % 4]);
      if (i % 10 == 0) all[i]->isTrigger = !all[i]->isTrigger;
    }
  }
}

}  // namespace
}  // namespace fc
