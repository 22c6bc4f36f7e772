// SDL events become the engine's touches: the mouse as finger 0, touch fingers from 1, window
// points (top-left, y down) mapped into the letterboxed picture (bottom-left, y up).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/sdl/SdlInput.h"

namespace fc::test {
namespace {

// Feeds hand-built SDL events to SdlInput::Handle and checks the TouchEvents that come out. The
// helpers fill just the part of the SDL_Event union that belongs to the event's type. The
// fixture's feed callback appends what it receives to events, so tests compare order, phase,
// finger id and position there. Positions depend on the layout given to SetLayout, which therefore
// has to come before the events it should apply to.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not in points as for the mouse.
// The touch device is fixed, so fingers differ by id alone.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // feed captures this, so the callback writes into this fixture's own list. In this layout the
  // picture covers x from 210 to 750 and the full height.
  void SetUp() override {
    input.feed = [this](const TouchEvent& e) { events.push_back(e); };
    // A landscape window: the 540 × 960 picture sits between bars 210 px wide.
    input.SetLayout(960, 960, 960, 960, Letterbox(960, 960, kPortraitAspect));
  }
  SdlInput input;
  std::vector<TouchEvent> events;
};

TEST_F(SdlInputTest, TheMouseIsFingerZeroWhileTheLeftButtonIsHeld) {
  input.Handle(MouseMotion(400, 100));  // moving without a press is not a touch
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 400, 100));
  input.Handle(MouseMotion(410, 120));
  input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 410, 120));
  input.Handle(MouseMotion(420, 130));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, TouchPhase::Began);
  EXPECT_EQ(events[1].phase, TouchPhase::Moved);
  EXPECT_EQ(events[2].phase, TouchPhase::Ended);
  for (auto& e : events) EXPECT_EQ(e.fingerId, SdlInput::kMouseFinger);
  // x less the bar; y counted up from the bottom.
  EXPECT_EQ(events[0].position, Vec2(190.f, 860.f));
  // 410 - 210 = 200 across, and 960 - 120 = 840 up.
  EXPECT_EQ(events[1].position, Vec2(200.f, 840.f));
  EXPECT_FALSE(input.mouseHeld());
}

TEST_F(SdlInputTest, OtherButtonsAndTouchCopiesOfTheMouseAreIgnored) {
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_BUTTON_RIGHT));
  // SDL also reports touches as mouse events, marked with this id. Taking them would count one
  // finger twice, as itself and as the mouse.
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(events.empty());
}

TEST_F(SdlInputTest, PressesOnTheBarsAreIgnoredAndDragsStayOnThePicture) {
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 500));  // on the left bar
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(input.mouseHeld());
  // The press was refused, so its release must be dropped too, or the game would see an end
  // without a beginning.
  input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 50, 500));
  EXPECT_TRUE(events.empty()) << "no release for a press that never began";

  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 500));
  input.Handle(MouseMotion(950, -20));  // dragged off the top-right
  ASSERT_EQ(events.size(), 2u);
  // Unclamped this would be x = 740, y = 980. It is held to the last pixel of the 540 × 960
  // picture.
  EXPECT_EQ(events[1].position, Vec2(539.f, 959.f));
}

TEST_F(SdlInputTest, TouchFingersGetTheirOwnIdsAfterTheMouse) {
  input.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
  input.Handle(Finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f));
  input.Handle(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
  input.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
  // Finger 77 has lifted and freed id 1 while finger 12 still holds 2, so the newcomer gets 1.
  input.Handle(Finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f));  // reuses the freed id
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].fingerId, 1);
  EXPECT_EQ(events[1].fingerId, 2);
  EXPECT_EQ(events[2].fingerId, 1);
  EXPECT_EQ(events[2].phase, TouchPhase::Moved);
  EXPECT_EQ(events[3].phase, TouchPhase::Ended);
  EXPECT_EQ(events[4].fingerId, 1);
  EXPECT_EQ(events[0].position, Vec2(270.f, 480.f));
  // Fractions are scaled to the window first: x = 240 - 210 = 30, and y = 960 - 720 = 240.
  EXPECT_EQ(events[1].position, Vec2(30.f, 240.f));
  input.Handle(Finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f));  // a finger we never saw land
  EXPECT_EQ(events.size(), 5u);
}

TEST_F(SdlInputTest, LosingFocusCancelsEveryHeldFinger) {
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 400, 100));
  input.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  // Drops the two Began events, leaving what the loss of focus produces.
  events.clear();
  input.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_EQ(events.size(), 2u);
  for (auto& e : events) EXPECT_EQ(e.phase, TouchPhase::Canceled);
  // The mouse is cancelled ahead of the touch finger, and at its last known position, since the
  // window event carries none.
  EXPECT_EQ(events[0].position, Vec2(190.f, 860.f)) << "cancelled where it was";
  EXPECT_EQ(input.fingersDown(), 0u);
  EXPECT_FALSE(input.mouseHeld());
}

TEST_F(SdlInputTest, HighDensityWindowsScaleMouseCoordinates) {
  // Window coordinates are half the drawable's pixels.
  input.SetLayout(270, 480, 540, 960, Letterbox(540, 960, kPortraitAspect));
  input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 135, 120));
  ASSERT_EQ(events.size(), 1u);
  // Doubled to drawable pixels the press is at (270, 240), and 960 - 240 = 720. The picture fills
  // this window, so no bar is subtracted.
  EXPECT_EQ(events[0].position, Vec2(270.f, 720.f));
}

TEST_F(SdlInputTest, CloseAndResizeAreReported) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(input.Handle(quit), SdlInput::Result::Quit);
  // Closing the window gives the same result as SDL_QUIT, so a caller has one case to handle.
  EXPECT_EQ(input.Handle(Window(SDL_WINDOWEVENT_CLOSE)), SdlInput::Result::Quit);
  EXPECT_EQ(input.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED)), SdlInput::Result::Resized);
  EXPECT_EQ(input.Handle(MouseMotion(1, 1)), SdlInput::Result::None);
}

}  // namespace
}  // namespace fc::test
