/*
 * Checks how a canvas maps the screen to its own pixels, and what it hands over for drawing. The
 * layout tests set a screen size or a canvas field and read the scale and rects back with no frame
 * run in between, so those values must follow a change at once. Canvas pixels are screen pixels
 * divided by the scale, then shifted so that the reference area stays centred. The drawing tests
 * build several canvases or nested groups and compare the whole order, or the alpha multiplied
 * down the hierarchy.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, ScaleAndVisibleRectFollowTheScreen) {
  struct Case {
    const char* name;
    int w, h;
    Canvas::ScaleMode mode;
    float scale;
    Rect visible;  // the screen in canvas pixels
  };
  using M = Canvas::ScaleMode;
  // Fit takes the smaller of the two ratios: 1440 x 1920 gives min(1440/1080, 1920/1920) = 1, so
  // 1440 canvas pixels show and the 360 extra split into 180 a side, hence x = -180. MatchWidth
  // takes 4/3 there: 1920 / (4/3) = 1440 high, which cuts 240 from the top and from the bottom.
  const std::vector<Case> cases = {
      {"reference screen", 1080, 1920, M::Fit, 1.f, {0, 0, 1080, 1920}},
      {"same shape, smaller", 720, 1280, M::Fit, 2.f / 3.f, {0, 0, 1080, 1920}},
      {"wider: extra width beyond the sides", 1440, 1920, M::Fit, 1.f, {-180, 0, 1440, 1920}},
      {"taller: extra height above and below", 1080, 2400, M::Fit, 1.f, {0, -240, 1080, 2400}},
      {"wider, matching width: top and bottom cut",
       1440,
       1920,
       M::MatchWidth,
       4.f / 3.f,
       {0, 240, 1080, 1440}},
      {"wider, matching height", 1440, 1920, M::MatchHeight, 1.f, {-180, 0, 1440, 1920}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.w, c.h);
    canvas->scaleMode = c.mode;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    Rect r = canvas->canvasRect();
    EXPECT_NEAR(r.x, c.visible.x, 1e-3);
    EXPECT_NEAR(r.y, c.visible.y, 1e-3);
    EXPECT_NEAR(r.width, c.visible.width, 1e-3);
    EXPECT_NEAR(r.height, c.visible.height, 1e-3);
    // The screen's corners are the visible rect's corners, both ways.
    Vec2 lo = canvas->ScreenToCanvas({0, 0});
    Vec2 hi = canvas->ScreenToCanvas({static_cast<float>(c.w), static_cast<float>(c.h)});
    EXPECT_NEAR(lo.x, r.x, 1e-3);
    EXPECT_NEAR(hi.y, r.yMax(), 1e-3);
    Vec2 back = canvas->CanvasToScreen(canvas->ScreenToCanvas({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
    // The root rect is the visible rect.
    EXPECT_EQ(RectTransform::Of(root())->WorldRect(), r);
  }
}

TEST_F(CanvasTest, ElementsAnchoredToTheTopFollowTheScreenEdge) {
  // The anchors span the full width, so a size of 0 across means as wide as the parent, and the
  // top pivot hangs the bar's 100 pixels down from the edge.
  auto* bar = Box("TopBar", root(), {0, 0}, {0, 100})->GetComponent<RectTransform>();
  bar->anchorMin = {0, 1};
  bar->anchorMax = {1, 1};
  bar->pivot = {0.5f, 1};
  Screen::SetSize(720, 1280);
  EXPECT_EQ(bar->WorldRect(), (Rect{0, 1820, 1080, 100}));
  Vec2 topLeft = canvas->CanvasToScreen({bar->WorldRect().x, bar->WorldRect().yMax()});
  EXPECT_NEAR(topLeft.x, 0, 1e-3);
  EXPECT_NEAR(topLeft.y, 1280, 1e-3);
  // The visible rect now runs from -240 to 2160, so the bar starts at 2160 - 100 = 2060.
  Screen::SetSize(1080, 2400);
  EXPECT_EQ(bar->WorldRect(), (Rect{0, 2060, 1080, 100}));
}

TEST_F(CanvasTest, ABrokenReferenceResolutionFallsBackToTheStandardOne) {
  canvas->referenceResolution = {0, -5};
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
  EXPECT_EQ(canvas->canvasRect(), (Rect{0, 0, 1080, 1920}));
}

TEST_F(CanvasTest, DrawOrderIsBySortingOrderThenHierarchy) {
  Canvas* top = MakeCanvas("Top", 10);
  Canvas* bottom = MakeCanvas("Bottom", -1);
  Canvas* same = MakeCanvas("SameAsFirst", 0);  // equal order: later in the hierarchy is above
  // Without overrideSorting a nested canvas is drawn as part of its root, so it is missing from
  // the expected list; Popup sets it and takes its own place by its order of 5.
  Canvas* nested = MakeCanvas("Nested", 0, root());
  Canvas* popup = MakeCanvas("Popup", 5, root());
  popup->overrideSorting = true;
  EXPECT_TRUE(canvas->isRootCanvas());
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), canvas);
  EXPECT_EQ(Canvas::DrawOrder(), (std::vector<Canvas*>{bottom, canvas, same, popup, top}));

  top->SetEnabled(false);
  bottom->gameObject()->SetActive(false);
  EXPECT_EQ(Canvas::DrawOrder(), (std::vector<Canvas*>{canvas, same, popup}));
  // Destroyed at once, so the list can be read without a frame; `same` dangles from here on.
  GameObject::DestroyImmediate(same->gameObject());
  EXPECT_EQ(Canvas::DrawOrder(), (std::vector<Canvas*>{canvas, popup}));
}

TEST_F(CanvasTest, DrawListCarriesGroupAlphaAndWorldRects) {
  GameObject* panel = Panel("Panel", root(), {540, 960}, {200, 200});
  auto* group = panel->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  GameObject* icon = Panel("Icon", panel, {50, 50}, {20, 20});
  auto* inner = icon->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  std::vector<UIDrawItem> list = Canvas::DrawList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].graphic->gameObject(), panel);
  EXPECT_FLOAT_EQ(list[0].alpha, 0.5f);
  // Panel's corner is (540 - 100, 960 - 100) = (440, 860); Icon's centre is 50 further each way
  // and its corner 10 back, so (480, 900).
  EXPECT_EQ(list[1].rect, (Rect{480, 900, 20, 20}));
  EXPECT_FLOAT_EQ(list[1].alpha, 0.25f);
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(Canvas::DrawList()[1].alpha, 0.5f);
  auto* img = icon->GetComponent<Image>();
  img->color = {1, 0.5f, 1, 0.8f};
  // 0.8 of its own times 0.5 from the inner group. The outer group stays out because
  // ignoreParentGroups is still set; group alpha leaves the colour channels alone.
  EXPECT_FLOAT_EQ(img->EffectiveColor().a, 0.4f);
  EXPECT_FLOAT_EQ(img->EffectiveColor().g, 0.5f);
}

}  // namespace
}  // namespace fc::test
