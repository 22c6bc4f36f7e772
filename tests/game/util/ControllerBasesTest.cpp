// The controller base (main-controller lookup, destroyed flag, callback calls), the lazily
// created persistent single instance, and the one-shot delayed call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/util/BaseController.h"
#include "src/util/CallAfterDelay.h"
#include "src/util/PersistentLazySingleton.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// Stands in for the main controller, which answers the lookup with itself. Only its identity is
// compared, so the pointer is never used as the real type.
class FakeMain : public BaseController {
 public:
  game::MainController* Token() { return reinterpret_cast<game::MainController*>(this); }

 protected:
  game::MainController* AsMainController() override { return Token(); }
};

class PlainController : public BaseController {};

class BaseControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BaseController::ResetForTests();
    world.OpenScene();
  }
  void TearDown() override { BaseController::ResetForTests(); }
  fc::test::TestWorld world;
};

TEST_F(BaseControllerTest, FindsCachesAndRefindsTheMainController) {
  fc::GameObject::Create("Other")->AddComponent<PlainController>();
  EXPECT_EQ(BaseController::MainController(), nullptr);

  fc::GameObject* holder = fc::GameObject::Create("MainController");
  fc::GameObject::DontDestroyOnLoad(holder);
  auto* first = fc::GameObject::Create("Child", holder)->AddComponent<FakeMain>();
  EXPECT_EQ(BaseController::MainController(), first->Token());

  // The cache answers even when the object stops being findable by a search of active objects.
  holder->SetActive(false);
  EXPECT_EQ(BaseController::MainController(), first->Token());
  holder->SetActive(true);

  fc::GameObject::Destroy(holder);
  world.Frames(1);
  EXPECT_EQ(BaseController::MainController(), nullptr);

  auto* second = fc::GameObject::Create("MainController2")->AddComponent<FakeMain>();
  EXPECT_EQ(BaseController::MainController(), second->Token());
}

TEST_F(BaseControllerTest, IsDestroyedTurnsTrueWhenDestroyed) {
  struct Watcher : BaseController {
    std::function<void(bool)> seen;
    void OnDestroy() override {
      BaseController::OnDestroy();
      if (seen) seen(IsDestroyed());
    }
  };
  auto* w = fc::GameObject::Create("W")->AddComponent<Watcher>();
  EXPECT_FALSE(w->IsDestroyed());
  bool flagAtDestroy = false;
  w->seen = [&](bool f) { flagAtDestroy = f; };
  fc::GameObject::Destroy(w->gameObject());
  world.Frames(1);
  EXPECT_TRUE(flagAtDestroy);
}

TEST(InvokeActionTest, CallsWhatIsSetInOrderAndSkipsWhatIsNot) {
  std::vector<std::string> calls;
  BaseController::InvokeAction(std::function<void()>());
  BaseController::InvokeAction([&] { calls.push_back("one"); });

  std::vector<std::function<void()>> list;
  list.push_back([&] { calls.push_back("a"); });
  list.push_back(nullptr);
  list.push_back([&] { calls.push_back("b"); });
  BaseController::InvokeAction(list);

  std::function<void(int)> withArg = [&](int v) { calls.push_back("arg" + std::to_string(v)); };
  BaseController::InvokeAction(withArg, 7);
  BaseController::InvokeAction(std::function<void(int)>(), 8);
  std::vector<std::function<void(int)>> argList{withArg, nullptr, withArg};
  BaseController::InvokeAction(argList, 9);

  struct Event {
    int count = 0;
    void Invoke() { ++count; }
  } event;
  BaseController::InvokeAction(&event);
  BaseController::InvokeAction(static_cast<Event*>(nullptr));
  EXPECT_EQ(event.count, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"one", "a", "b", "arg7", "arg9", "arg9"}));
}

// A single-instance type as the cross-promotion services declare theirs.
class LazyService : public PersistentLazySingleton<LazyService> {
 public:
  int awakeCount = 0;

 protected:
  void Awake() override {
    PersistentLazySingleton::Awake();
    ++awakeCount;
  }
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LazyService::ResetForTests();
    world.OpenScene("First");
  }
  void TearDown() override { LazyService::ResetForTests(); }
  fc::test::TestWorld world;
};

TEST_F(SingletonTest, CreatedOnFirstAccessOnAPersistentObjectNamedAfterTheType) {
  EXPECT_FALSE(LazyService::instance);
  LazyService* s = LazyService::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name(), "LazyService");
  EXPECT_EQ(LazyService::Instance(), s);
  EXPECT_EQ(LazyService::instance.Get(), s);

  world.engine().scenes().Register("Second", [](fc::Scene&) {});
  world.engine().scenes().LoadScene("Second");
  world.Frames(2);
  EXPECT_EQ(LazyService::Instance(), s) << "survives a scene load";
  EXPECT_EQ(s->awakeCount, 1);
}

TEST_F(SingletonTest, ASecondComponentDestroysItself) {
  LazyService* first = LazyService::Instance();
  auto* second = fc::GameObject::Create("Extra")->AddComponent<LazyService>();
  fc::Ref<LazyService> secondRef(second);
  world.Frames(1);
  EXPECT_FALSE(secondRef) << "the extra component is gone";
  EXPECT_EQ(LazyService::Instance(), first);
  EXPECT_FALSE(LazyService::singletonDestroyed) << "destroying the extra one changes nothing";
}

TEST_F(SingletonTest, AfterTheInstanceIsDestroyedInstanceAnswersNoneWithAWarning) {
  LazyService* s = LazyService::Instance();
  fc::GameObject::Destroy(s->gameObject());
  world.Frames(1);
  EXPECT_TRUE(LazyService::singletonDestroyed);
  EXPECT_FALSE(LazyService::instance);
  EXPECT_EQ(LazyService::Instance(), nullptr);
  EXPECT_TRUE(world.log().Contains(
      "[Singleton] Singleton was already destroyed by quiting game. Returning null"));
  EXPECT_EQ(fc::GameObject::Find("LazyService"), nullptr) << "no new object made";
}

class CallAfterDelayTest : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene(); }
  fc::test::TestWorld world;
};

TEST_F(CallAfterDelayTest, CallsOnceAfterTheDelayOfGameTimeAndDestroysItsObject) {
  int calls = 0;
  CallAfterDelay* call = CallAfterDelay::Create(0.5f, [&] { ++calls; });
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->gameObject()->name(), "CallAfterDelay");
  fc::Ref<fc::GameObject> object(call->gameObject());
  world.engine().time().timeScale = 0.5;  // game time runs at half speed: one second of frames
  world.Frames(58);
  EXPECT_EQ(calls, 0);
  world.Frames(4);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(object);
  world.Frames(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(CallAfterDelayTest, ZeroDelayRunsOnALaterFrameNotAtOnce) {
  int calls = 0;
  CallAfterDelay::Create(0.f, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  world.Frames(1);  // starts, waits
  world.Frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(CallAfterDelayTest, DiesUnrunWithItsScene) {
  int calls = 0;
  CallAfterDelay::Create(1.f, [&] { ++calls; });
  world.Frames(10);
  world.engine().scenes().Register("Next", [](fc::Scene&) {});
  world.engine().scenes().LoadScene("Next");
  world.Frames(120);
  EXPECT_EQ(calls, 0);
}

TEST_F(CallAfterDelayTest, AnActionThatDestroysTheCallObjectIsSafe) {
  int calls = 0;
  CallAfterDelay* call = nullptr;
  call = CallAfterDelay::Create(0.1f, [&] {
    ++calls;
    fc::GameObject::Destroy(call->gameObject());
  });
  world.Frames(20);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
