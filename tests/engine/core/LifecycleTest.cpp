// The component lifecycle, activation, destruction and Ref contract.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

// Set only between SetUp and TearDown of a LifecycleTest; while it is null, Note drops what it is
// given.
std::vector<std::string>* g_events = nullptr;

// Writes each hook call into the shared list as "tag:Hook", so a test can compare the exact order
// of calls across several components.
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    // Only the first Update is noted, so the expected lists stay the same however many frames a
    // test runs.
    if (!updated_) Note("Update");
    updated_ = true;
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (g_events) g_events->push_back(tag_ + ":" + what);
  }
  std::string tag_;
  bool updated_ = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    world.OpenScene();
  }
  // Members are destroyed in reverse order, so `events` is gone before `world`. Clearing the
  // pointer here keeps hooks that run while the world is torn down from writing into a destroyed
  // vector.
  void TearDown() override { g_events = nullptr; }
  test::TestWorld world;
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, CreatedActiveRunsAwakeEnableThenStartBeforeFirstUpdate) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Recorder>("a");
  // Awake and OnEnable run inside AddComponent on an active object; Start waits for the first
  // frame.
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  world.Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(LifecycleTest, CreatedInactiveWaitsForActivation) {
  GameObject* g = GameObject::Create("A");
  g->SetActive(false);
  g->AddComponent<Recorder>("a");
  world.Frames(3);
  EXPECT_TRUE(events.empty());
  g->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  world.Frames(1);
  // Start ran earlier in this same frame, just before the first Update, so Update is the last
  // entry.
  EXPECT_EQ(events.back(), "a:Update");
  g->SetActive(false);
  g->SetActive(true);
  // Awake and Start ran once only.
  EXPECT_EQ(std::count(events.begin(), events.end(), "a:Awake"), 1);
  world.Frames(1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "a:Start"), 1);
}

TEST_F(LifecycleTest, ChildOfInactiveParentIsInactiveInHierarchy) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent);
  child->AddComponent<Recorder>("c");
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(events.back(), "c:OnDisable");
  // The child is already inactive through its parent, so this changes only its own flag, which
  // then outlasts the parent's return.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_FALSE(child->activeInHierarchy());  // its own flag still holds it off
  child->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(events.back(), "c:OnEnable");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsEmpty) {
  GameObject* g = GameObject::Create("A");
  GameObject* child = GameObject::Create("B", g);
  auto* rec = child->AddComponent<Recorder>("b");
  Ref<GameObject> ref(g);
  Ref<Recorder> recRef(rec);
  // Only the parent is destroyed explicitly; the child and its component go with it, which is why
  // recRef empties and "b:OnDestroy" is the last event.
  GameObject::Destroy(g);
  EXPECT_TRUE(ref);  // still there until the frame ends
  world.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(events.back(), "b:OnDestroy");
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentRunsItsOnDestroyAndKeepsItsObject) {
  GameObject* g = GameObject::Create("A");
  auto* doomed = g->AddComponent<Recorder>("a");
  auto* kept = g->AddComponent<Recorder>("k");
  Ref<Recorder> doomedRef(doomed);
  world.Frames(1);
  events.clear();
  GameObject::Destroy(doomed);
  EXPECT_TRUE(doomedRef);  // still there until the frame ends
  // OnDisable is deferred together with OnDestroy, so neither has run at this point.
  EXPECT_TRUE(events.empty());
  world.Frames(1);
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(GameObject::Find("A"), g);
  // The doomed component was added first, so getting `kept` shows that the other one has really
  // left the object's list.
  EXPECT_EQ(g->GetComponent<Recorder>(), kept);
}

TEST_F(LifecycleTest, AComponentThatNeverWokeIsDestroyedWithoutOnDestroy) {
  GameObject* g = GameObject::Create("A");
  // Deactivated before the component is added, so Awake never runs, and OnDestroy is owed only to
  // a component that woke.
  g->SetActive(false);
  Ref<Recorder> ref(g->AddComponent<Recorder>("a"));
  GameObject::Destroy(ref.Get());
  world.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, DisablingAComponentKeepsItsObjectActive) {
  GameObject* g = GameObject::Create("A");
  auto* rec = g->AddComponent<Recorder>("a");
  world.Frames(1);
  rec->SetEnabled(false);
  EXPECT_EQ(events.back(), "a:OnDisable");
  EXPECT_TRUE(g->activeInHierarchy());
  EXPECT_FALSE(rec->isActiveAndEnabled());
}

TEST(TransformTest, WorldAndLocalFollowTheParent) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* p = GameObject::Create("P");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetRotation(Euler(0, 90, 0));
  p->transform().SetLocalScale(Vec3(2.f));
  GameObject* c = GameObject::Create("C", p);
  c->transform().SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0), then moved by the
  // parent's (10, 0, 0) to (12, 0, 0).
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 12.f, 1e-4);  // forward of a 90° yaw is +X, scaled by 2
  EXPECT_NEAR(w.z, 0.f, 1e-4);
  // With true the world values are kept, so the child's own scale has to take over the 2 it had
  // from its parent.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().x, 12.f, 1e-4);
  EXPECT_NEAR(c->transform().lossyScale().x, 2.f, 1e-4);

  GameObject* looker = GameObject::Create("L");
  looker->transform().LookAt({0, 0, -5});
  Vec3 f = looker->transform().forward();
  EXPECT_NEAR(f.z, -1.f, 1e-4);
  // C was detached above, so P no longer finds it as a child.
  EXPECT_EQ(p->FindChild("C"), nullptr);
}

TEST(TagsAndFind, FindsActiveObjectsByNameAndTag) {
  test::TestWorld world;
  world.OpenScene();
  GameObject* a = GameObject::Create("Unit");
  a->SetTag("Enemy");
  GameObject* b = GameObject::Create("Unit2");
  b->SetTag("Enemy");
  b->SetActive(false);
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject::Create("Leaf", mid);
  // Both objects carry the tag, but the inactive Unit2 is left out, as it is in the search by name
  // below.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u);
  EXPECT_EQ(root->FindChild("Mid/Leaf")->Path(), "Root/Mid/Leaf");
  EXPECT_EQ(GameObject::Find("Leaf")->name(), "Leaf");
  EXPECT_EQ(GameObject::Find("Unit2"), nullptr);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST(EngineShutdown, ObjectsQueuedForDestroyAreSafeWhenTheWorldEnds) {
  auto world = std::make_unique<test::TestWorld>();
  world->OpenScene();
  GameObject* a = GameObject::Create("A");
  GameObject* child = GameObject::Create("Child", a);
  // The child is queued before its parent, so teardown meets it both in the queue and below the
  // parent. The test has no value to check: it passes if the reset gets through.
  GameObject::Destroy(child);
  GameObject::Destroy(a);
  world.reset();  // no frame ran: the queue still holds both
  SUCCEED();
}

}  // namespace
}  // namespace fc
