// The controller base (main-controller lookup, destroyed flag, callback calls), the run's game
// context (one per engine, sharing nothing with another), the lazily
// created persistent single instance, and the one-shot delayed call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/battle/BattleServices.h"
#include "src/shell/MainController.h"
#include "src/util/BaseController.h"
#include "src/util/CallAfterDelay.h"
#include "src/util/PersistentLazySingleton.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

// An ordinary controller, there to show that deriving from the base does not make an object the
// main controller.
class PlainController : public BaseController {};

class BaseControllerTest : public ::testing::Test {
 protected:
  // Objects made by a test need an open scene to belong to.
  void SetUp() override { world.OpenScene(); }
  fc::test::TestWorld world;
};

// The main controller is built on an inactive object, so only its registration runs.
game::MainController* AddMain(const char* name) {
  fc::GameObject* holder = fc::GameObject::Create(name);
  // Must come before the component is added; on an active object the controller would also run its
  // startup.
  holder->SetActive(false);
  fc::GameObject::DontDestroyOnLoad(holder);
  return holder->AddComponent<game::MainController>();
}

// The lookup goes through the run's context, which doesn't own the controller: the answer turns
// null when the object is destroyed, and a later controller can take its place.
TEST_F(BaseControllerTest, TheMainControllerIsTheContextsWhileItLives) {
  fc::GameObject::Create("Other")->AddComponent<PlainController>();
  EXPECT_EQ(BaseController::MainController(), nullptr);

  game::MainController* first = AddMain("MainController");
  EXPECT_EQ(BaseController::MainController(), first);
  EXPECT_EQ(Context().MainController.Get(), first);

  fc::GameObject::Destroy(first->gameObject());
  // Destroy takes effect during a frame, so the lookup is checked only after one has run.
  world.Frames(1);
  EXPECT_EQ(BaseController::MainController(), nullptr);

  game::MainController* second = AddMain("MainController2");
  EXPECT_EQ(BaseController::MainController(), second);
}

// Services that record what the battle asked of them.
struct CountingServices : BattleServices {
  // Tells whether a call reached this object or the default services.
  int alerts = 0;
  void ShowAlert(const std::string&) override { ++alerts; }
};

// Any default-constructible type can serve as a context part; this one starts at 0, so a value
// carried over from another run would be noticed.
struct RunCounter {
  int value = 0;
};

// Context() follows the newest living world. The test fills the first context, opens a second
// world inside a block, changes that one too, and checks that the first is back unchanged after
// the block.
TEST(GameContext, TwoWorldsInOneProcessShareNoState) {
  fc::test::TestWorld first;
  first.OpenScene();
  game::MainController* main = AddMain("MainController");
  CountingServices services;
  // The context keeps only a pointer, so the caller must keep the object alive while it is set.
  Context().UseBattleServices(&services);
  Context().Part<RunCounter>().value = 7;
  Context().host.dataDir = "first";
  GameContext* firstContext = &Context();
  EXPECT_EQ(firstContext, &GameContext::Of(first.engine()));
  {
    // From here until the block ends, Context() means this world's context.
    fc::test::TestWorld second;
    second.OpenScene();
    GameContext& context = Context();
    EXPECT_NE(&context, firstContext);
    EXPECT_EQ(&context, &GameContext::Of(second.engine()));
    EXPECT_EQ(BaseController::MainController(), nullptr);
    // The part is made afresh for this context: 0, not the 7 stored in the first.
    EXPECT_EQ(context.Part<RunCounter>().value, 0);
    EXPECT_EQ(context.host.dataDir, "");
    // The default services do nothing, and the first world's never hear of this call.
    context.Battle().ShowAlert("second");
    EXPECT_EQ(services.alerts, 0);
    // Changes made only to be looked for later: neither this 3 nor the second main controller may
    // show up in the first context.
    context.Part<RunCounter>().value = 3;
    AddMain("SecondMain");
  }
  // The first run is untouched by the second's life and end.
  EXPECT_EQ(&Context(), firstContext);
  EXPECT_EQ(BaseController::MainController(), main);
  EXPECT_EQ(Context().Part<RunCounter>().value, 7);
  EXPECT_EQ(Context().host.dataDir, "first");
  Context().Battle().ShowAlert("first");
  EXPECT_EQ(services.alerts, 1);
  // The services object is destroyed before the first world, so the pointer is taken out while it
  // is still valid.
  Context().UseBattleServices(nullptr);
}

// Callers can use Battle() without checking for missing services, since a default object answers
// with "no" and 0.
TEST(GameContext, WithoutServicesTheBattleGetsTheDefaultThatDoesNothing) {
  fc::test::TestWorld world;
  BattleServices& services = Context().Battle();
  EXPECT_FALSE(services.HasTutorialManager());
  EXPECT_FALSE(services.GetOffer(3, Race::Melee));
  EXPECT_EQ(services.LevelForTutorial(), 0);
  CountingServices counting;
  Context().UseBattleServices(&counting);
  EXPECT_EQ(&Context().Battle(), &counting);
  // Null means "back to the default". The comparison by address shows that it is the same default
  // object as before.
  Context().UseBattleServices(nullptr);
  EXPECT_EQ(&Context().Battle(), &services);
}

// The flag is read from inside OnDestroy, because the component can't be used once it has been
// destroyed.
TEST_F(BaseControllerTest, IsDestroyedTurnsTrueWhenDestroyed) {
  struct Watcher : BaseController {
    std::function<void(bool)> seen;
    void OnDestroy() override {
      // Must run first: the base sets the flag that the next line reports.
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

// InvokeAction accepts a single function, a list of them, either with an argument, and a pointer
// to anything with an Invoke method. Unset ones are passed over, so callers need no check of their
// own.
TEST(InvokeActionTest, CallsWhatIsSetInOrderAndSkipsWhatIsNot) {
  std::vector<std::string> calls;
  BaseController::InvokeAction(std::function<void()>());
  BaseController::InvokeAction([&] { calls.push_back("one"); });

  std::vector<std::function<void()>> list;
  list.push_back([&] { calls.push_back("a"); });
  // An unset entry in the middle must not end the list; "b" still has to be called.
  list.push_back(nullptr);
  list.push_back([&] { calls.push_back("b"); });
  BaseController::InvokeAction(list);

  std::function<void(int)> withArg = [&](int v) { calls.push_back("arg" + std::to_string(v)); };
  BaseController::InvokeAction(withArg, 7);
  BaseController::InvokeAction(std::function<void(int)>(), 8);
  std::vector<std::function<void(int)>> argList{withArg, nullptr, withArg};
  BaseController::InvokeAction(argList, 9);

  // Needs no common base type, just a method of this name.
  struct Event {
    int count = 0;
    void Invoke() { ++count; }
  } event;
  BaseController::InvokeAction(&event);
  BaseController::InvokeAction(static_cast<Event*>(nullptr));
  EXPECT_EQ(event.count, 1);
  // One list for all the calls, so order and omissions are checked together. "arg9" comes twice,
  // for the two set entries around the empty one, and "arg8" doesn't appear.
  EXPECT_EQ(calls, (std::vector<std::string>{"one", "a", "b", "arg7", "arg9", "arg9"}));
}

// A single-instance type as the cross-promotion services declare theirs.
class LazyService : public PersistentLazySingleton<LazyService> {
 public:
  // Counts how often this object was woken, which must stay at one across scene loads.
  int awakeCount = 0;

 protected:
  // An override has to call the base version, which is where an instance takes its place or finds
  // that place already taken.
  void Awake() override {
    PersistentLazySingleton::Awake();
    ++awakeCount;
  }
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene("First"); }
  fc::test::TestWorld world;
};

TEST_F(SingletonTest, CreatedOnFirstAccessOnAPersistentObjectNamedAfterTheType) {
  // State() only looks, while Instance() would create the object, so the check for "not yet made"
  // has to use State().
  EXPECT_FALSE(LazyService::State().instance);
  LazyService* s = LazyService::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name(), "LazyService");
  EXPECT_EQ(LazyService::Instance(), s);
  EXPECT_EQ(LazyService::State().instance.Get(), s);

  world.engine().scenes().Register("Second", [](fc::Scene&) {});
  world.engine().scenes().LoadScene("Second");
  // The load is carried out at the end of a frame; the second frame runs in the new scene.
  world.Frames(2);
  EXPECT_EQ(LazyService::Instance(), s) << "survives a scene load";
  EXPECT_EQ(s->awakeCount, 1);
}

TEST_F(SingletonTest, ASecondComponentDestroysItself) {
  LazyService* first = LazyService::Instance();
  auto* second = fc::GameObject::Create("Extra")->AddComponent<LazyService>();
  // A Ref turns empty when its object is destroyed, whereas the plain pointer would dangle and
  // could not be tested.
  fc::Ref<LazyService> secondRef(second);
  world.Frames(1);
  EXPECT_FALSE(secondRef) << "the extra component is gone";
  EXPECT_EQ(LazyService::Instance(), first);
  // If the extra component set this flag, Instance() would answer null from then on although the
  // first instance is alive.
  EXPECT_FALSE(LazyService::State().singletonDestroyed)
      << "destroying the extra one changes nothing";
}

// Once the instance has been destroyed it is not made again in that run, so callers must expect
// null, for example during shutdown.
TEST_F(SingletonTest, AfterTheInstanceIsDestroyedInstanceAnswersNoneWithAWarning) {
  LazyService* s = LazyService::Instance();
  fc::GameObject::Destroy(s->gameObject());
  world.Frames(1);
  EXPECT_TRUE(LazyService::State().singletonDestroyed);
  EXPECT_FALSE(LazyService::State().instance);
  EXPECT_EQ(LazyService::Instance(), nullptr);
  // The text is matched as it stands, spelling included, so rewording the warning breaks this
  // check.
  EXPECT_TRUE(world.log().Contains(
      "[Singleton] Singleton was already destroyed by quiting game. Returning null"));
  EXPECT_EQ(fc::GameObject::Find("LazyService"), nullptr) << "no new object made";

  // A new run knows nothing of the first run's destroyed instance.
  fc::test::TestWorld nextRun;
  // The first world is still alive here, which shows that the destroyed mark belongs to a run and
  // not to the whole process.
  nextRun.OpenScene();
  EXPECT_NE(LazyService::Instance(), nullptr);
}

class CallAfterDelayTest : public ::testing::Test {
 protected:
  void SetUp() override { world.OpenScene(); }
  fc::test::TestWorld world;
};

// The delay counts scaled time, so slowing the game postpones the call.
TEST_F(CallAfterDelayTest, CallsOnceAfterTheDelayOfGameTimeAndDestroysItsObject) {
  int calls = 0;
  CallAfterDelay* call = CallAfterDelay::Create(0.5f, [&] { ++calls; });
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->gameObject()->name(), "CallAfterDelay");
  fc::Ref<fc::GameObject> object(call->gameObject());
  world.engine().time().timeScale = 0.5;  // game time runs at half speed: one second of frames
  // At 60 frames a second and half speed, 58 frames give about 0.48 s of game time, just short of
  // 0.5 s. Four more bring it to about 0.52 s.
  world.Frames(58);
  EXPECT_EQ(calls, 0);
  world.Frames(4);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(object);
  // Another second of frames, in which a repeating timer would have fired again.
  world.Frames(60);
  EXPECT_EQ(calls, 1);
}

// The action never runs inside Create, not even without a delay, so a caller may finish its setup
// after the call.
TEST_F(CallAfterDelayTest, ZeroDelayRunsOnALaterFrameNotAtOnce) {
  int calls = 0;
  CallAfterDelay::Create(0.f, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  world.Frames(1);  // starts, waits
  world.Frames(1);
  EXPECT_EQ(calls, 1);
}

// The call object belongs to the scene it was made in and is not persistent. An action that must
// outlast a scene change can't rely on it.
TEST_F(CallAfterDelayTest, DiesUnrunWithItsScene) {
  int calls = 0;
  CallAfterDelay::Create(1.f, [&] { ++calls; });
  world.Frames(10);
  world.engine().scenes().Register("Next", [](fc::Scene&) {});
  world.engine().scenes().LoadScene("Next");
  // Two seconds of frames, well past the one-second delay, so a call that survived the change
  // would have run.
  world.Frames(120);
  EXPECT_EQ(calls, 0);
}

TEST_F(CallAfterDelayTest, AnActionThatDestroysTheCallObjectIsSafe) {
  int calls = 0;
  CallAfterDelay* call = nullptr;
  // The action captures the variable by reference because it gets its value only when Create
  // returns. This works since the action can't run before then.
  call = CallAfterDelay::Create(0.1f, [&] {
    ++calls;
    // The object is destroyed while its own action is still running, and the action must still
    // complete exactly once.
    fc::GameObject::Destroy(call->gameObject());
  });
  world.Frames(20);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
