// The merge board: drops that move, merge, swap or put back; the √2 bound and its ties; the
// remembered drop target; the highlight; and input that the interface or a fight takes away.
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

class BoardTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    UseLevels({{{"R1_3", "M0"}}});
    Load(kLevelBaseScene);
  }
  std::map<int32_t, UnitEntity> Saved() { return Save().Units; }
};

TEST_F(BoardTest, DropOnAFreeCellMovesTheUnitAndSavesOnlyTheNewCell) {
  Put(0, 1, Race::Ranger);
  Level().Save();
  DragCell(0, 7);
  ASSERT_NE(UnitAt(7), nullptr);
  EXPECT_EQ(UnitAt(7)->index, 7);
  EXPECT_EQ(UnitAt(7)->transform().position(), Cell(7).position());
  EXPECT_TRUE(Cell(0).placeable);
  EXPECT_FALSE(Cell(7).placeable);
  EXPECT_EQ(Saved(), (std::map<int32_t, UnitEntity>{{7, UnitEntity(1, Race::Ranger)}}));
  EXPECT_FALSE(Board().isDragging());
  EXPECT_FALSE(Cell(7).highlighted());
}

TEST_F(BoardTest, MergeLeavesOneUnitOfTheNextLevelOnTheTargetAndRefreshesTheButtons) {
  Put(3, 2, Race::Melee);
  Put(8, 2, Race::Melee);
  // The merge refreshes the buy buttons: the label, cleared here, comes back.
  Level().buyBeastPriceText->text = "";
  DragCell(3, 8);
  Unit* merged = UnitAt(8);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->level, 3);
  EXPECT_EQ(merged->race, Race::Melee);
  EXPECT_EQ(merged->index, 8);
  EXPECT_TRUE(Cell(3).placeable);
  EXPECT_EQ(UnitsOf(Team::Player).size(), 1u);
  EXPECT_EQ(Saved(), (std::map<int32_t, UnitEntity>{{8, UnitEntity(3, Race::Melee)}}));
  EXPECT_FALSE(Level().buyBeastPriceText->text.empty());
}

TEST_F(BoardTest, UnitsThatCannotMergeSwapTheDraggedOneAtOnceTheOtherInAQuarterSecond) {
  struct Case {
    const char* name;
    int levelA;
    Race raceA;
    int levelB;
    Race raceB;
  };
  const Case cases[] = {
      {"other race, same level", 2, Race::Melee, 2, Race::Ranger},
      {"same race, other level", 1, Race::Melee, 2, Race::Melee},
      {"both of the last level", 10, Race::Melee, 10, Race::Melee},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit* a = Put(5, c.levelA, c.raceA);
    Unit* b = Put(6, c.levelB, c.raceB);
    fc::Input::Feed({0, fc::TouchPhase::Began, ScreenOf(GrabPointOf(a))});
    world_.Frames(1);
    fc::Vec2 to = ScreenOf(Above(6));
    for (int i = 0; i < 30; ++i) {
      fc::Input::Feed({0, fc::TouchPhase::Moved, to});
      world_.Frames(1);
    }
    fc::Input::Feed({0, fc::TouchPhase::Ended, to});
    world_.Frames(1);  // the drop
    EXPECT_EQ(UnitAt(6), a);
    EXPECT_EQ(UnitAt(5), b);
    EXPECT_EQ(a->index, 6);
    EXPECT_EQ(b->index, 5);
    EXPECT_EQ(a->transform().position(), Cell(6).position());
    EXPECT_NE(b->transform().position(), Cell(5).position());  // still on its way
    world_.Seconds(0.3);
    EXPECT_NEAR(glm::length(b->transform().position() - Cell(5).position()), 0.f, 1e-4f);
    EXPECT_EQ(a->level, c.levelA);
    EXPECT_EQ(b->level, c.levelB);
    EXPECT_EQ(Saved(), (std::map<int32_t, UnitEntity>{{5, UnitEntity(c.levelB, c.raceB)},
                                                      {6, UnitEntity(c.levelA, c.raceA)}}));
    a->Destroy();
    b->Destroy();
    Cell(5).Reset();
    Cell(6).Reset();
    world_.Frames(1);
  }
}

TEST_F(BoardTest, ADropOverItsOwnCellOrFarFromEveryCellPutsTheUnitBack) {
  Unit* u = Put(2, 0, Race::Melee);
  Level().Save();
  const auto before = Saved();
  // Over its own cell.
  DragCell(2, 2);
  EXPECT_EQ(UnitAt(2), u);
  EXPECT_EQ(u->transform().position(), Cell(2).position());
  // Far beyond the board's edge on every frame after the press.
  Drag(ScreenOf(GrabPointOf(u)), ScreenOf(Cell(4).position() + fc::Vec3(4.f, 0.25f, 0.f)), 1);
  EXPECT_EQ(UnitAt(2), u);
  EXPECT_EQ(u->index, 2);
  EXPECT_EQ(u->transform().position(), Cell(2).position());
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(Board().isDragging());
}

TEST_F(BoardTest, ANewDragStartsWithoutThePreviousDropTarget) {
  Unit* a = Put(0, 0, Race::Melee);
  Unit* b = Put(1, 2, Race::Ranger);
  DragCell(0, 4);
  ASSERT_EQ(UnitAt(4), a);
  // The second drag is a flick: picked on the press, off the board by the next frame, so no
  // frame of it has the finger near a cell. The unit must go back to its own cell, not to
  // cell 4 where the previous drag ended (which would swap it with the other unit).
  fc::Input::Feed({0, fc::TouchPhase::Began, ScreenOf(GrabPointOf(b))});
  world_.Frames(1);
  ASSERT_EQ(Board().selectedUnit(), b);
  const fc::Vec2 away = ScreenOf(Cell(0).position() + fc::Vec3(-3.f, 0.25f, 0.f));
  fc::Input::Feed({0, fc::TouchPhase::Moved, away});
  world_.Frames(5);
  fc::Input::Feed({0, fc::TouchPhase::Ended, away});
  world_.Frames(2);
  EXPECT_EQ(UnitAt(1), b);
  EXPECT_EQ(b->transform().position(), Cell(1).position());
  EXPECT_EQ(UnitAt(4), a);
  EXPECT_EQ(Saved(), (std::map<int32_t, UnitEntity>{{1, UnitEntity(2, Race::Ranger)},
                                                    {4, UnitEntity(0, Race::Melee)}}));
}

TEST_F(BoardTest, TheNearestCellCountsOnlyBelowTheSquaredBoundAndTheEarlierWinsATie) {
  const fc::Vec3 c0 = Cell(0).position();
  const fc::Vec3 c1 = Cell(1).position();
  const float halfway = (c1.x - c0.x) * 0.5f;
  struct Case {
    fc::Vec3 point;
    int expected;  // -1: none
  };
  const Case cases[] = {
      {c0, 0},
      {c0 + fc::Vec3(halfway, 0.f, 0.f), 0},             // equally near 0 and 1
      {c0 + fc::Vec3(0.f, 1.f, 1.f), -1},                // squared distance exactly 2
      {c0 + fc::Vec3(-std::sqrt(1.99f), 0.f, 0.f), 0},   // just inside
      {c0 + fc::Vec3(-std::sqrt(2.01f), 0.f, 0.f), -1},  // just outside
  };
  for (const Case& c : cases) {
    PlaceBox* got = Board().GetNearestBox(c.point);
    EXPECT_EQ(got ? got->index : -1, c.expected)
        << c.point.x << "," << c.point.y << "," << c.point.z;
  }
}

TEST_F(BoardTest, TheCellUnderTheFingerIsHighlightedThroughTheMapFrames) {
  Unit* u = Put(0, 0, Race::Ranger);
  const auto [idle, selected] = PlaceBox::CurrentFrameTextures();
  ASSERT_NE(idle, selected);
  fc::MeshRenderer& r0 = *Cell(0).renderer;
  fc::MeshRenderer& r6 = *Cell(6).renderer;
  EXPECT_EQ(r6.GetTexture(PlaceBox::MainTex), idle);

  fc::Input::Feed({0, fc::TouchPhase::Began, ScreenOf(GrabPointOf(u))});
  world_.Frames(2);
  EXPECT_TRUE(Board().isDragging());
  EXPECT_EQ(r0.GetTexture(PlaceBox::MainTex), selected);  // the finger starts over its own cell
  for (int i = 0; i < 30; ++i) {
    fc::Input::Feed({0, fc::TouchPhase::Moved, ScreenOf(Above(6))});
    world_.Frames(1);
  }
  EXPECT_EQ(Board().lastPlaceBox(), &Cell(6));
  EXPECT_EQ(r6.GetTexture(PlaceBox::MainTex), selected);
  EXPECT_EQ(r0.GetTexture(PlaceBox::MainTex), idle);
  EXPECT_NEAR(u->transform().position().y, FieldBase::kDragHeight, 1e-4f);
  fc::Input::Feed({0, fc::TouchPhase::Ended, ScreenOf(Above(6))});
  world_.Frames(1);
  EXPECT_EQ(r6.GetTexture(PlaceBox::MainTex), idle);
}

TEST_F(BoardTest, EnemiesAndTouchesOverTheInterfacePickNothing) {
  Unit* mine = Put(0, 0, Race::Melee);
  Unit* enemy = UnitsOf(Team::Enemy).at(0);
  fc::Vec3 enemyAt = enemy->transform().position();
  Drag(ScreenOf(GrabPointOf(enemy)), ScreenOf(Above(7)));
  EXPECT_EQ(enemy->transform().position(), enemyAt);
  EXPECT_EQ(UnitAt(7), nullptr);

  // A finger on the fight button picks nothing while it stays over the interface; released
  // off the button, it does not fight either.
  fc::Vec2 button = fc::EventSystem::current()->ScreenCenterOf(Level().fightButton->gameObject());
  fc::Input::Feed({0, fc::TouchPhase::Began, button});
  world_.Frames(3);
  EXPECT_FALSE(Board().isDragging());
  fc::Input::Feed({0, fc::TouchPhase::Ended, button + fc::Vec2(0.f, 400.f)});
  world_.Frames(2);
  EXPECT_FALSE(Level().IsPlaying());
  EXPECT_EQ(UnitAt(0), mine);
  EXPECT_EQ(mine->transform().position(), Cell(0).position());
}

TEST_F(BoardTest, DuringAFightTouchesDoNothing) {
  Unit* u = Put(0, 0, Race::Ranger);
  const fc::Vec2 from = ScreenOf(GrabPointOf(u));
  Level().Fight();
  ASSERT_TRUE(Level().IsPlaying());
  EXPECT_FALSE(Board().enabled());
  Drag(from, ScreenOf(Above(9)), 5, 0);
  EXPECT_FALSE(Board().isDragging());
  EXPECT_EQ(UnitAt(9), nullptr);
  EXPECT_EQ(UnitAt(0), u);
}

TEST_F(BoardTest, ASwapWithoutAnOriginCellIsRefusedAndLogged) {
  Unit* u = Put(4, 0, Race::Melee);
  Cell(4).SwapUnit(nullptr);
  EXPECT_EQ(LogCount("Something wrong. Drag unit has no box"), 1);
  EXPECT_EQ(UnitAt(4), u);
  EXPECT_FALSE(Cell(4).placeable);
}

}  // namespace
}  // namespace game::test
