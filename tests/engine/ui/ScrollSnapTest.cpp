/*
 * Drives a three-page ScrollSnap by swipes and by direct calls, and checks which page it ends on,
 * where the content lies and what its listeners hear. SetUp gathers page changes in `heard` and
 * button taps in `clicks`, then runs a frame so the pages are laid out before a test reads them.
 * The current page changes as soon as a page is chosen, while the scroll position follows over
 * later frames, so tests call Settle before checking positions.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollSnap.h"
#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class ScrollSnapTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A view the width of the screen, 1000 high, with three pages.
    GameObject* view = Panel("View", root(), {540, 960}, {1080, 1000});
    snap = view->AddComponent<ScrollSnap>();
    GameObject* content = Box("Content", view, {0, 0}, {0, 0});
    for (int i = 0; i < 3; ++i)
      pages.push_back(Panel("Page" + std::to_string(i), content, {0, 0}, {10, 10}));
    // Placed from the page's lower-left corner, which lies at y = 460 once laid out, so the
    // button's centre is at (540, 960) on screen.
    button = Panel("Button", pages[0], {540, 500}, {300, 120})->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    snap->onPageChanged.AddListener([this](int p) { heard.push_back(p); });
    world.Frames(1);
  }
  void Settle() { world.Seconds(0.5); }
  float PageX(int i) { return RectTransform::Of(pages[static_cast<size_t>(i)])->WorldRect().x; }

  ScrollSnap* snap = nullptr;
  std::vector<GameObject*> pages;
  Button* button = nullptr;
  int clicks = 0;
  std::vector<int> heard;
};

TEST_F(ScrollSnapTest, PagesSitSideBySideOneViewWide) {
  EXPECT_EQ(snap->pageCount(), 3);
  EXPECT_EQ(snap->currentPage(), 0);
  EXPECT_FLOAT_EQ(snap->pageWidth(), 1080);
  for (int i = 0; i < 3; ++i) {
    Rect r = RectTransform::Of(pages[static_cast<size_t>(i)])->WorldRect();
    EXPECT_EQ(r, (Rect{1080.f * i, 460, 1080, 1000}));
  }
}

TEST_F(ScrollSnapTest, SwipesChangePage) {
  struct Step {
    const char* name;
    float fromX, toX;
    int page;
  };
  // The steps build on each other: each one starts on the page where the one before it ended.
  const std::vector<Step> steps = {
      {"a long swipe left: next page", 800, 400, 1},
      {"a short swipe left comes back", 800, 700, 1},
      {"a short swipe right comes back", 300, 400, 1},
      {"a long swipe left again", 900, 600, 2},
      {"past the last page stays there", 900, 100, 2},
      {"a long swipe right: previous page", 200, 500, 1},
      {"a drag of most of a page lands on the nearest", 1000, 100, 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    Drag({s.fromX, 960}, {s.toX, 960});
    // Checked before Settle, because the page is chosen on release and not when the easing ends.
    EXPECT_EQ(snap->currentPage(), s.page);
    Settle();
    EXPECT_FALSE(snap->snapping());
    EXPECT_FLOAT_EQ(snap->scrollPosition(), 1080.f * s.page);
    EXPECT_FLOAT_EQ(PageX(s.page), 0);
  }
  // Only the four real changes are heard. The swipes that come back and the one past the end add
  // nothing.
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(ScrollSnapTest, GoToPageEasesOnUnscaledTimeOrJumps) {
  Time::SetTimeScale(0);  // a paused game still pages
  snap->GoToPage(2);
  EXPECT_EQ(snap->currentPage(), 2);
  world.Frames(3);
  EXPECT_GT(snap->scrollPosition(), 0);
  // Three frames in it must be strictly between the pages, which shows that it eases and does not
  // jump.
  EXPECT_LT(snap->scrollPosition(), 2160);
  world.Frames(15);
  EXPECT_FLOAT_EQ(snap->scrollPosition(), 2160);
  snap->GoToPage(0, false);
  EXPECT_FLOAT_EQ(snap->scrollPosition(), 0);
  // From page 0 this asks for page -1, which is logged and refused. Neither this nor page 3
  // reaches the listeners, while the jump to 0 without easing does.
  snap->PreviousPage();
  EXPECT_TRUE(world.log().Contains("no page -1 (it has 3)"));
  snap->GoToPage(3);
  EXPECT_EQ(snap->currentPage(), 0);
  EXPECT_EQ(heard, (std::vector<int>{2, 0}));
}

TEST_F(ScrollSnapTest, AButtonOnAPageClicksOnATapButNotWhenTheDragPages) {
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  // The press starts on the button, which spans x = 390 to 690. Once the drag pages, the button
  // must lose its press without a click.
  Drag({600, 960}, {200, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(snap->currentPage(), 1);
}

}  // namespace
}  // namespace fc::test
