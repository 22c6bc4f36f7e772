/*
 * Feeds raw touch events into the input queue, runs frames and checks what a game would read in
 * each. Feeding does no more than queue: a frame takes the events in, and the touches and mouse
 * state then hold until the next frame. Each finger goes through at most one phase change per
 * frame and the rest of its events wait, so a press and release queued together are both seen.
 * Mouse reads are derived from the first finger, and malformed events are logged and leave no
 * touch behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

namespace fc::test {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void Feed(int finger, TouchPhase phase, Vec2 p) { Input::Feed({finger, phase, p}); }
  // The phases of finger `id` over the next `frames` frames ("-" when it is not down).
  std::vector<std::string> Phases(int id, int frames) {
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
      world.Frames(1);
      // Looked up afresh each frame, as the touch is gone on the frame after its Ended or
      // Canceled.
      const Touch* t = world.engine().Get<InputSystem>().FindTouch(id);
      out.push_back(t ? TouchPhaseName(t->phase) : "-");
    }
    return out;
  }
  TestWorld world;
};

using Strings = std::vector<std::string>;

TEST_F(InputTest, EventsQueuedBeforeAFrameSpreadOverFramesOnePhaseChangeEach) {
  struct Case {
    const char* name;
    std::vector<TouchEvent> events;
    Strings phases;  // finger 1 over the following frames (ids are offset per case below)
  };
  const Vec2 a{100, 200}, b{150, 260};
  // The frames run are as many as the phases listed, so a closing "-" proves that the finger has
  // left. Pressing again needs no gap: the second Began comes on the frame right after the first
  // Ended.
  const std::vector<Case> cases = {
      {"press and release",
       {{1, TouchPhase::Began, a}, {1, TouchPhase::Ended, a}},
       {"Began", "Ended", "-"}},
      {"held with no event", {{1, TouchPhase::Began, a}}, {"Began", "Stationary", "Stationary"}},
      {"move then release",
       {{1, TouchPhase::Began, a}, {1, TouchPhase::Moved, b}, {1, TouchPhase::Ended, b}},
       {"Began", "Moved", "Ended", "-"}},
      {"release then press again",
       {{1, TouchPhase::Began, a},
        {1, TouchPhase::Ended, a},
        {1, TouchPhase::Began, b},
        {1, TouchPhase::Ended, b}},
       {"Began", "Ended", "Began", "Ended", "-"}},
      {"canceled",
       {{1, TouchPhase::Began, a}, {1, TouchPhase::Canceled, a}},
       {"Began", "Canceled", "-"}},
  };
  int offset = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ids become 11, 21, 31 and so on; a reused id would turn the next case's Began into a move of
    // a finger already down.
    offset += 10;  // a finger of its own: "held" leaves its finger down
    for (auto e : c.events) {
      e.fingerId += offset;
      Input::Feed(e);
    }
    EXPECT_EQ(Phases(1 + offset, static_cast<int>(c.phases.size())), c.phases);
    // Nothing may be left waiting, or it would spill into the frames of the next case.
    EXPECT_EQ(world.engine().Get<InputSystem>().pendingEvents(), 0u);
  }
}

TEST_F(InputTest, MovesInOneFrameMergeIntoOneMoveWithTheSummedDelta) {
  Feed(3, TouchPhase::Began, {10, 10});
  world.Frames(1);
  Feed(3, TouchPhase::Moved, {20, 15});
  Feed(3, TouchPhase::Moved, {50, 30});
  world.Frames(1);
  // GetTouch takes a place in the list, not a finger id: finger 3 is at index 0.
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vec2(50, 30));
  // Measured from the last frame's position: (50 - 10, 30 - 10). Keeping just the last event's
  // step would give (30, 15).
  EXPECT_EQ(t.deltaPosition, Vec2(40, 20));
  world.Frames(1);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, Vec2(0, 0));
  EXPECT_EQ(t.position, Vec2(50, 30));
}

TEST_F(InputTest, FingersAreIndependentAndListedInOrderOfArrival) {
  Feed(7, TouchPhase::Began, {1, 1});
  Feed(7, TouchPhase::Ended, {1, 1});  // waits a frame, and must not hold back finger 2
  Feed(2, TouchPhase::Began, {5, 5});
  world.Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  // Finger 7 comes before finger 2 because it landed first; ids do not sort the list.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  world.Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  world.Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 2 has moved from index 1 to 0, so code that follows a finger across frames must go by
  // fingerId.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, TheFirstFingerIsTheMouse) {
  struct Frame {
    bool down, held, up;
    Vec2 position;
  };
  std::vector<Frame> seen;
  // Runs one frame and takes all the mouse reads from it, so each entry in `seen` is one
  // consistent moment.
  auto look = [&] {
    world.Frames(1);
    seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                    Input::GetMouseButtonUp(0), Input::mousePosition()});
  };
  Feed(4, TouchPhase::Began, {30, 40});
  look();
  Feed(9, TouchPhase::Began, {500, 500});  // a second finger is not the mouse
  Feed(4, TouchPhase::Moved, {35, 45});
  look();
  Feed(4, TouchPhase::Ended, {35, 45});
  look();
  look();  // finger 9 still down: the mouse stays up until a new first finger lands
  ASSERT_EQ(seen.size(), 4u);
  // On the landing frame down and held are both true; on the lifting frame held is already false
  // and up alone is true.
  EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
  EXPECT_TRUE(!seen[1].down && seen[1].held && !seen[1].up);
  EXPECT_EQ(seen[1].position, Vec2(35, 45));
  EXPECT_TRUE(!seen[2].down && !seen[2].held && seen[2].up);
  EXPECT_TRUE(!seen[3].down && !seen[3].held && !seen[3].up);
  EXPECT_EQ(seen[3].position, Vec2(35, 45)) << "the position stays where the finger lifted";
  // A second finger does not act as the second button either, although finger 9 is down here.
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::touchCount(), 1);

  // Finger 9 is still listed as Ended on the frame where finger 5 lands, and finger 5 becomes the
  // mouse all the same. After the second frame it is held but no longer newly down.
  Feed(9, TouchPhase::Ended, {500, 500});
  Feed(5, TouchPhase::Began, {60, 70});
  world.Frames(1);
  world.Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(60, 70));
}

TEST_F(InputTest, WithMultiTouchOffASecondFingerIsIgnoredForItsWholeLife) {
  Input::SetMultiTouchEnabled(false);
  EXPECT_FALSE(Input::multiTouchEnabled());
  Feed(1, TouchPhase::Began, {10, 10});
  Feed(2, TouchPhase::Began, {20, 20});
  world.Frames(1);
  Feed(2, TouchPhase::Moved, {25, 25});
  Feed(1, TouchPhase::Ended, {10, 10});
  world.Frames(1);
  // By now no finger is down, so the ignored id has to be remembered: otherwise this event would
  // be logged as one for a finger that is not down, which the last check rules out.
  Feed(2, TouchPhase::Ended, {25, 25});  // lifts after finger 1: still ignored
  world.Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  Feed(2, TouchPhase::Began, {30, 30});  // a new life, with no other finger down
  world.Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_FALSE(world.log().Contains("not down"));
}

TEST_F(InputTest, BadEventsAreLoggedAndDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    TouchEvent event;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {{1, TouchPhase::Moved, {1, 1}}, "Moved event of finger 1 that is not down"},
      {{1, TouchPhase::Ended, {1, 1}}, "Ended event of finger 1 that is not down"},
      {{1, TouchPhase::Began, {nan, 1}}, "non-finite position"},
      {{-1, TouchPhase::Began, {1, 1}}, "negative finger id"},
      {{1, static_cast<TouchPhase>(42), {1, 1}}, "unknown phase"},
  };
  // All cases share one world, so a bad Began must not put its finger down; the touch count of 0
  // checks that after each event.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Cleared so that a message from an earlier case cannot satisfy this one.
    world.log().Clear();
    Input::Feed(c.event);
    world.Frames(1);
    EXPECT_TRUE(world.log().Contains(c.logged));
    EXPECT_EQ(Input::touchCount(), 0);
  }
}

TEST_F(InputTest, ABeganForAFingerAlreadyDownIsReadAsAMove) {
  Feed(1, TouchPhase::Began, {10, 10});
  world.Frames(1);
  Feed(1, TouchPhase::Began, {40, 10});
  world.Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  // Read as a move, the finger keeps its single press: the delta is 40 - 10 = 30 across, and no
  // second Began reaches the game.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, 0));
  EXPECT_TRUE(world.log().Contains("began while already down"));
}

TEST_F(InputTest, GetTouchOutOfRangeIsAnErrorAndAnEmptyTouch) {
  Touch t = Input::GetTouch(0);
  // An id of -1 cannot be mistaken for a real finger, since negative ids are refused on the way
  // in, and Canceled keeps the empty touch from looking like a press or a tap.
  EXPECT_EQ(t.fingerId, -1);
  EXPECT_EQ(t.phase, TouchPhase::Canceled);
  EXPECT_TRUE(world.log().Contains("Input.GetTouch: index 0 is out of range"));
}

}  // namespace
}  // namespace fc::test
