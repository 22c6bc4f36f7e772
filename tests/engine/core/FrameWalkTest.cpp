// The frame's Update and LateUpdate walks: who is called, in which order, and what happens to
// components added, removed or switched off while a walk is under way; and the visuals switch,
// which leaves out the components that only feed the picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "tests/support/TestWorld.h"

namespace fc {
namespace {

std::vector<std::string>* g_calls = nullptr;

class Ticker : public Component {
 public:
  explicit Ticker(std::string tag, bool visualOnly = false) : tag_(std::move(tag)) {
    if (visualOnly) MarkVisualOnly();
  }
  std::function<void()> onUpdate;
  using Component::SetResting;

 protected:
  void Update() override {
    g_calls->push_back(tag_ + ":U");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { g_calls->push_back(tag_ + ":L"); }

 private:
  std::string tag_;
};

// No hooks of its own: the engine stops calling it after the first frame.
class Silent : public Component {};

class FrameWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = &calls;
    world.OpenScene();
  }
  void TearDown() override { g_calls = nullptr; }
  // The calls of one frame.
  std::vector<std::string> Frame() {
    calls.clear();
    world.Frames(1);
    return calls;
  }
  // Objects "a", "b" and "c", made in that order, each with a Ticker of its name.
  static std::vector<Ticker*> ThreeTickers(std::vector<Ref<GameObject>>& made) {
    std::vector<Ticker*> tickers;
    for (const char* tag : {"a", "b", "c"}) {
      GameObject* g = GameObject::Create(tag);
      made.emplace_back(g);
      tickers.push_back(g->AddComponent<Ticker>(tag));
    }
    return tickers;
  }
  test::TestWorld world;
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(FrameWalkTest, UpdatesAllThenLateUpdatesAllInTheOrderTheyWereAdded) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Ticker>("a");
  g->AddComponent<Silent>();
  GameObject::Create("B")->AddComponent<Ticker>("b");
  EXPECT_EQ(Frame(), (Calls{"a:U", "b:U", "a:L", "b:L"}));
  EXPECT_EQ(Frame(), (Calls{"a:U", "b:U", "a:L", "b:L"}));
}

TEST_F(FrameWalkTest, ChangesDuringAWalk) {
  struct Case {
    const char* name;
    // Run by "a" in its Update of the second frame.
    std::function<void(GameObject* b, GameObject* c)> change;
    Calls second, third;
  };
  const std::vector<Case> cases = {
      {"destroyed at once: not called again, not even in the same frame",
       [](GameObject* b, GameObject*) { GameObject::DestroyImmediate(b); },
       {"a:U", "c:U", "a:L", "c:L"},
       {"a:U", "c:U", "a:L", "c:L"}},
      {"switched off: skipped from then on",
       [](GameObject* b, GameObject*) { b->SetActive(false); },
       {"a:U", "c:U", "a:L", "c:L"},
       {"a:U", "c:U", "a:L", "c:L"}},
      {"switched back on: called again in the same walk",
       [](GameObject* b, GameObject* c) {
         c->SetActive(false);
         c->SetActive(true);
         (void)b;
       },
       {"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"},
       {"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"}},
      {"added meanwhile: starts and joins the next frame",
       [](GameObject* b, GameObject*) { b->AddComponent<Ticker>("n"); },
       {"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"},
       {"a:U", "b:U", "c:U", "n:U", "a:L", "b:L", "c:L", "n:L"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    const std::vector<Ref<GameObject>> made = {a, b, c};
    auto* first = a->AddComponent<Ticker>("a");
    b->AddComponent<Ticker>("b");
    c->AddComponent<Ticker>("c");
    Frame();
    bool changed = false;
    first->onUpdate = [&] {
      if (!changed) k.change(b, c);
      changed = true;
    };
    EXPECT_EQ(Frame(), k.second);
    EXPECT_EQ(Frame(), k.third);
    for (const Ref<GameObject>& g : made)
      if (g) GameObject::DestroyImmediate(g.Get());
  }
}

// An object switched off for a while (a pooled one put away) is out of the walks; switched on
// again it takes its old place among the others, and within a walk it is called only when its
// place comes after the component that switched it on.
TEST_F(FrameWalkTest, SwitchedOnAgainTakesItsPlace) {
  struct Case {
    const char* name;
    const char* switcher;  // whose Update switches "b" on
    Calls same, next;
  };
  const std::vector<Case> cases = {
      {"by one before it: called in the same walk",
       "a",
       {"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"},
       {"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"}},
      {"by one after it: called from the next frame",
       "c",
       {"a:U", "c:U", "a:L", "b:L", "c:L"},
       {"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Ref<GameObject>> made;
    std::vector<Ticker*> tickers = ThreeTickers(made);
    GameObject* b = made[1].Get();
    Frame();
    b->SetActive(false);
    EXPECT_EQ(Frame(), (Calls{"a:U", "c:U", "a:L", "c:L"}));
    EXPECT_EQ(Frame(), (Calls{"a:U", "c:U", "a:L", "c:L"}));
    Ticker* switcher = tickers[std::string(k.switcher) == "a" ? 0 : 2];
    switcher->onUpdate = [&] {
      b->SetActive(true);
      switcher->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), k.same);
    EXPECT_EQ(Frame(), k.next);
    for (const Ref<GameObject>& g : made)
      if (g) GameObject::DestroyImmediate(g.Get());
  }
}

// A resting component is left out of the Update walk only; woken, it is called again from its
// place, in the same walk when that comes after the one that woke it.
TEST_F(FrameWalkTest, ARestingComponentSkipsUpdatesUntilWoken) {
  struct Case {
    const char* name;
    size_t waker;  // whose Update wakes "b"
    Calls same;
  };
  const std::vector<Case> cases = {
      {"woken by one before it", 0, {"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"}},
      {"woken by one after it", 2, {"a:U", "c:U", "a:L", "b:L", "c:L"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Ref<GameObject>> made;
    std::vector<Ticker*> tickers = ThreeTickers(made);
    Frame();
    tickers[1]->SetResting(true);
    EXPECT_EQ(Frame(), (Calls{"a:U", "c:U", "a:L", "b:L", "c:L"}));
    // Switched off and on while resting, it still rests.
    made[1]->SetActive(false);
    made[1]->SetActive(true);
    EXPECT_EQ(Frame(), (Calls{"a:U", "c:U", "a:L", "b:L", "c:L"}));
    Ticker* waker = tickers[k.waker];
    waker->onUpdate = [&] {
      tickers[1]->SetResting(false);
      waker->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), k.same);
    EXPECT_EQ(Frame(), (Calls{"a:U", "b:U", "c:U", "a:L", "b:L", "c:L"}));
    for (const Ref<GameObject>& g : made)
      if (g) GameObject::DestroyImmediate(g.Get());
  }
}

// Many objects put away and brought back in another order still walk in the order they were
// made.
TEST_F(FrameWalkTest, ObjectsBroughtBackInAnyOrderWalkInTheOrderTheyWereMade) {
  std::vector<GameObject*> objects;
  Calls all;
  for (int i = 0; i < 40; ++i) {
    const std::string tag = std::to_string(i);
    objects.push_back(GameObject::Create(tag));
    objects.back()->AddComponent<Ticker>(tag);
    all.push_back(tag + ":U");
  }
  for (int i = 0; i < 40; ++i) all.push_back(std::to_string(i) + ":L");
  Frame();
  for (GameObject* g : objects) g->SetActive(false);
  Frame();
  for (int i = 39; i >= 0; i -= 2) objects[static_cast<size_t>(i)]->SetActive(true);
  for (int i = 0; i < 40; i += 2) objects[static_cast<size_t>(i)]->SetActive(true);
  EXPECT_EQ(Frame(), all);
}

TEST_F(FrameWalkTest, WithoutVisualsTheVisualOnlyComponentsAreLeftOut) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Ticker>("game");
  g->AddComponent<Ticker>("look", true);
  EXPECT_TRUE(world.engine().visuals());
  EXPECT_EQ(Frame(), (Calls{"game:U", "look:U", "game:L", "look:L"}));
  world.engine().SetVisuals(false);
  EXPECT_EQ(Frame(), (Calls{"game:U", "game:L"}));
  // Made while the visuals are off, it waits for them like the others.
  GameObject::Create("B")->AddComponent<Ticker>("late look", true);
  EXPECT_EQ(Frame(), (Calls{"game:U", "game:L"}));
  world.engine().SetVisuals(true);
  EXPECT_EQ(Frame(), (Calls{"game:U", "look:U", "late look:U", "game:L", "look:L", "late look:L"}));
}

TEST(VisualRandom, IsSeededWithTheGameButDrawsApartFromIt) {
  test::TestWorld world;
  auto draws = [](bool sparks) {
    Random::InitState(77);
    if (sparks)
      for (int i = 0; i < 50; ++i) VisualRandom::insideUnitSphere();
    std::vector<int> game;
    for (int i = 0; i < 5; ++i) game.push_back(Random::Range(0, 1000));
    return game;
  };
  // What the game draws does not depend on how many sparks were drawn.
  EXPECT_EQ(draws(true), draws(false));
  // Both replay from the seed, and they are not one sequence.
  Random::InitState(5);
  const float visual = VisualRandom::value(), game = Random::value();
  Random::InitState(5);
  EXPECT_EQ(VisualRandom::value(), visual);
  EXPECT_EQ(Random::value(), game);
  EXPECT_NE(visual, game);
}

}  // namespace
}  // namespace fc
