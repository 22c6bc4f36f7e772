// The tutorial runner and its steps: steps run in order and each completes once, a resumed
// tutorial listens once, a completed id is skipped, a step whose button is destroyed completes,
// the wheel step ends at the centre or after 4 s; on the level board, the merge step's cells and
// reports, and the shipped first-level tutorial followed to its end.
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/rewards/FortuneWheel.h"
#include "src/tutorial/Tutorial.h"
#include "src/tutorial/TutorialHand.h"
#include "src/tutorial/TutorialScenes.h"
#include "src/ui/UiKit.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

// A canvas with a tutorial (with its hand) and a button to point at.
struct Steps : ::testing::Test {
  void SetUp() override {
    world.OpenScene();
    DataManager::Init(&store);
    canvas = fc::GameObject::Create("Canvas");
    canvas->AddComponent<fc::RectTransform>();
    canvas->AddComponent<fc::Canvas>();
    button = ui::BigButton("Go", canvas, "GO", ui::kGo, {0.5f, 0.5f}, {100.f, -300.f});
    tutorial = MakeTutorial("Guide", canvas, 7, true);
  }
  template <class T>
  T* Add(const std::string& name) {
    return fc::GameObject::Create(name, tutorial->gameObject())->AddComponent<T>();
  }
  TutorialClickTask* AddClick(const std::string& name = "Click") {
    auto* step = Add<TutorialClickTask>(name);
    step->button = button;
    return step;
  }
  int Logged(const std::string& text) {
    int n = 0;
    for (const auto& l : world.log().Since(0)) n += l.text == text;
    return n;
  }

  fc::test::TestWorld world;
  fc::MemoryStore store;
  fc::GameObject* canvas = nullptr;
  fc::Button* button = nullptr;
  Tutorial* tutorial = nullptr;
};

TEST_F(Steps, ShowHandThenWaitThenClickRunInOrder) {
  fc::GameObject* marker = ui::Rect("Marker", canvas, {0.5f, 0.5f}, {-200.f, 100.f}, {10.f, 10.f});
  Add<TutorialShowHand>("Point")->rotatingAndOffset = marker;
  Add<TutorialWait>("Wait")->duration = 2.f;
  AddClick();
  tutorial->Run();
  EXPECT_TRUE(world.log().Contains("Start running tutorial Guide"));
  // The hand points at the marker at once; the wait is the running step.
  EXPECT_EQ(tutorial->hand->gesture(), TutorialHand::Gesture::Tap);
  EXPECT_NEAR(tutorial->hand->tip().x, fc::RectTransform::Of(marker)->worldPivot().x, 0.01f);
  EXPECT_EQ(tutorial->currentTask(), 1);
  // The tap pulse: down 10 canvas pixels in 0.5 s and back, linear.
  const float top = tutorial->hand->tip().y;
  world.Seconds(0.25);
  EXPECT_NEAR(tutorial->hand->tip().y, top - 5.f, 0.5f);
  world.Seconds(0.25);
  EXPECT_NEAR(tutorial->hand->tip().y, top - 10.f, 0.5f);
  world.Seconds(0.5);
  EXPECT_NEAR(tutorial->hand->tip().y, top, 0.5f);
  world.Seconds(0.9);
  EXPECT_EQ(tutorial->currentTask(), 1);
  world.Seconds(0.2);
  ASSERT_EQ(tutorial->currentTask(), 2);
  EXPECT_EQ(tutorial->hand->targetName, "Go");
  button->onClick.Invoke();
  EXPECT_TRUE(tutorial->finished());
  EXPECT_EQ(tutorial->hand->gesture(), TutorialHand::Gesture::None);
  EXPECT_EQ(Logged("On Complete from Click"), 1);
}

TEST_F(Steps, ASecondRunResumesTheStepWithoutASecondListener) {
  AddClick();
  const size_t before = button->onClick.listenerCount();
  tutorial->Run();
  tutorial->Run();
  EXPECT_EQ(button->onClick.listenerCount(), before + 1);
  EXPECT_EQ(tutorial->currentTask(), 0);
  button->onClick.Invoke();
  button->onClick.Invoke();
  EXPECT_TRUE(tutorial->finished());
  EXPECT_EQ(Logged("On Complete from Click"), 1);
  EXPECT_EQ(button->onClick.listenerCount(), before);
  tutorial->Run();  // finished: nothing starts again
  EXPECT_EQ(Logged("Start running tutorial Guide"), 2);
}

TEST_F(Steps, AnIdInTutorialCompleteIsSkipped) {
  AddClick();
  DataManager::Instance().SaveGameData->tutorialComplete = {3, 7};
  tutorial->Run();
  EXPECT_TRUE(world.log().Contains("Tutorial Guide already completed. Skip"));
  EXPECT_FALSE(tutorial->running());
  EXPECT_EQ(tutorial->hand->gesture(), TutorialHand::Gesture::None);
}

TEST_F(Steps, AStepWhoseButtonIsDestroyedCompletes) {
  AddClick();
  Add<TutorialWait>("After")->duration = 100.f;
  tutorial->Run();
  fc::GameObject::Destroy(button->gameObject());
  world.Frames(2);
  EXPECT_EQ(tutorial->currentTask(), 1) << "the sequence goes on past the gone button";
  EXPECT_EQ(tutorial->hand->gesture(), TutorialHand::Gesture::None);
}

TEST_F(Steps, AHiddenButtonHidesTheHandUntilItIsBack) {
  AddClick();
  tutorial->Run();
  button->gameObject()->SetActive(false);
  world.Frames(1);
  EXPECT_EQ(tutorial->hand->gesture(), TutorialHand::Gesture::None);
  button->gameObject()->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(tutorial->hand->gesture(), TutorialHand::Gesture::Tap);
  EXPECT_TRUE(tutorial->running());
}

TEST_F(Steps, WheelStepEndsAtTheCentreOrAfterFourSecondsOnce) {
  struct Case {
    float crossAt;  // negative: the arrow never reaches the centre
    float completesAt;
  } cases[] = {{1.8f, 1.8f}, {-1.f, 4.f}};
  for (const auto& c : cases) {
    world.log().Clear();
    auto* g = fc::GameObject::Create("Wheel");
    auto* wheel = g->AddComponent<FortuneWheel>();
    wheel->arrow = fc::GameObject::Create("Arrow", g);
    wheel->SetEnabled(false);  // the test moves the arrow
    wheel->SetArrowAngle(60.f);
    Tutorial* t = MakeTutorial("Wheel" + std::to_string(c.crossAt), canvas, 100, false);
    auto* step = fc::GameObject::Create("Centre", t->gameObject())
                     ->AddComponent<TutorialWaitFortuneWheelX5>();
    step->fortuneWheel = wheel;
    fc::GameObject::Create("Then", t->gameObject())->AddComponent<TutorialWait>()->duration = 100.f;
    t->Run();
    if (c.crossAt > 0.f) {
      world.Seconds(c.crossAt - 0.1);
      EXPECT_EQ(t->currentTask(), 0);
      world.Seconds(0.1);
      wheel->SetArrowAngle(0.f);
      wheel->SetArrowAngle(5.f);
      EXPECT_EQ(t->currentTask(), 1) << c.crossAt;
      EXPECT_TRUE(step->_isSuccess);
    } else {
      world.Seconds(3.9);
      EXPECT_EQ(t->currentTask(), 0);
    }
    world.Seconds(4.5);
    EXPECT_EQ(t->currentTask(), 1) << "completes exactly once";
    EXPECT_EQ(Logged("On Complete from Centre"), 1);
    EXPECT_FALSE(wheel->OnX5) << "unsubscribed";
  }
}

// ---- on the level board ----

struct BoardSteps : BattleTest {
  void SetUp() override {
    BattleTest::SetUp();
    AddMainController();
    UseServices();
    User().SetGem(1000);
    Load(kLevelBaseScene);
    ASSERT_NE(level_, nullptr);
    manager = FindIn<TutorialManager>();
    ASSERT_NE(manager, nullptr);
  }
  TutorialMergeUnit* MergeStep() {
    Tutorial* t = MakeTutorial("Merge", manager->gameObject(), 50, true);
    auto* step =
        fc::GameObject::Create("MergeStep", t->gameObject())->AddComponent<TutorialMergeUnit>();
    step->field = &Board();
    tutorial = t;
    return step;
  }
  TutorialManager* manager = nullptr;
  Tutorial* tutorial = nullptr;
};

TEST_F(BoardSteps, MergeStepPointsFromTheFirstLevel0MeleeToTheSecond) {
  Put(0, 0, Race::Ranger);
  Put(2, 0, Race::Melee);
  Put(4, 1, Race::Melee);
  Put(5, 0, Race::Melee);
  Put(9, 0, Race::Melee);
  TutorialMergeUnit* step = MergeStep();
  tutorial->Run();
  EXPECT_EQ(step->_merge, (std::vector<int>{2, 5, 9}));
  EXPECT_TRUE(Cell(5).highlighted());
  EXPECT_EQ(tutorial->hand->gesture(), TutorialHand::Gesture::Drag);
  EXPECT_EQ(tutorial->hand->fromCell, 2);
  EXPECT_EQ(tutorial->hand->toCell, 5);
  // The drag runs the fingertip from the source's screen point to the goal's in 1.5 s.
  const auto path = tutorial->hand->points();
  ASSERT_EQ(path.size(), 2u);
  EXPECT_NEAR(glm::length(tutorial->hand->tip() - path[0]), 0.f, 1.f);
  world_.Seconds(1.45);
  EXPECT_LT(glm::length(tutorial->hand->tip() - path[1]), 0.1f * glm::length(path[1] - path[0]));
  // A unit put back on the source cell is no merge; any unit landing elsewhere is.
  Cell(2).PlaceUnit(UnitAt(2));
  EXPECT_TRUE(tutorial->running());
  Put(12, 3, Race::Ranger);
  EXPECT_TRUE(tutorial->finished());
  for (int i = 0; i < 15; ++i) {
    EXPECT_FALSE(Cell(i).highlighted()) << i;
    EXPECT_FALSE(Cell(i).OnUnitPlace) << i;
  }
}

TEST_F(BoardSteps, MergeStepWithOneLevel0MeleeCompletesAtOnce) {
  Put(3, 0, Race::Melee);
  Put(4, 0, Race::Ranger);
  MergeStep();
  tutorial->Run();
  EXPECT_TRUE(tutorial->finished());
  EXPECT_FALSE(Cell(3).highlighted());
}

TEST_F(BoardSteps, TheFirstLevelTutorialIsFollowedToItsEnd) {
  // The first-open board: a level-0 Melee on cell 2, a level-0 Ranger on cell 4.
  Put(2, 0, Race::Melee);
  Put(4, 0, Race::Ranger);
  manager->CheckTutorial(kMergeTutorialLevel);
  auto state = TutorialState();
  ASSERT_FALSE(state.is_null());
  EXPECT_EQ(state["id"], 0);
  EXPECT_EQ(state["step"], 0);
  EXPECT_EQ(state["hand"]["button"], "BuyRangerButton");
  Level().buyHumanGemButton->onClick.Invoke();
  state = TutorialState();
  ASSERT_EQ(state["step"], 1);
  EXPECT_EQ(state["hand"]["gesture"], "drag");
  const int from = state["hand"]["fromCell"], to = state["hand"]["toCell"];
  // The bought Ranger took the first free cell, 0; its twin is on cell 4.
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 4);
  DragCell(from, to);
  EXPECT_EQ(UnitAt(to)->level, 1) << "merged";
  state = TutorialState();
  ASSERT_EQ(state["step"], 2);
  EXPECT_EQ(state["hand"]["button"], "FightButton");
  Level().fightButton->onClick.Invoke();
  EXPECT_TRUE(TutorialState().is_null());
}

// A player who leaves half-way (the level scene built again on the next start) finds the board
// free: no highlight, no placement report, no arrow, and the tutorial from its first step.
TEST_F(BoardSteps, TheLevelBuiltAgainStartsTheTutorialOverAFreeBoard) {
  Put(2, 0, Race::Melee);
  Put(4, 0, Race::Ranger);
  manager->CheckTutorial(kMergeTutorialLevel);
  Level().buyHumanGemButton->onClick.Invoke();
  ASSERT_EQ(TutorialState()["step"], 1);
  Load(kLevelBaseScene);
  manager = FindIn<TutorialManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(TutorialState().is_null());
  for (int i = 0; i < 15; ++i) {
    EXPECT_FALSE(Cell(i).highlighted()) << i;
    EXPECT_FALSE(Cell(i).OnUnitPlace) << i;
  }
  manager->CheckTutorial(kMergeTutorialLevel);
  EXPECT_EQ(TutorialState()["step"], 0);
}

TEST_F(BoardSteps, OtherLevelsHaveNoTutorial) {
  manager->CheckTutorial(1);
  EXPECT_TRUE(TutorialState().is_null());
}

}  // namespace
}  // namespace game::test
