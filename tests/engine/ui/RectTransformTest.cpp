/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size into rects. A table
 * covers one level of parenting, reading each rect both relative to its own pivot and in canvas
 * coordinates. Further tests cover nesting under scaled parents, point containment, the setters
 * that must leave the anchors alone, and an element with no canvas above it. Expected numbers are
 * worked out from parents placed with the fixture's Box, which measures from the parent's
 * lower-left corner.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

// Compares field by field with gtest's float tolerance of 4 ULPs, so that a failure names the
// field and small rounding is let through.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, PlacementInAParentTable) {
  // The parent: 400 × 200 with its lower-left corner at (100, 300) of the canvas.
  GameObject* parent = Box("Parent", root(), {300, 400}, {400, 200});
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // `local` is measured from the element's own pivot, so its corner is -pivot × size; `world` is
    // the same rect placed on the canvas.
    Rect local, world;
  };
  // Size is the anchor span times the parent's size, plus sizeDelta. The pivot sits at the point
  // that lies at the pivot's fraction between the anchors, plus anchoredPosition. For "anchors a
  // quarter apart" the width is 0.5 × 400 = 200, the pivot's x is 100 + 400 × 0.5 = 300, and the
  // left edge is 300 - 100 = 200.
  const std::vector<Case> cases = {
      {"centre point, centre pivot",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 50},
       {-50, -25, 100, 50},
       {250, 375, 100, 50}},
      {"lower-left point, lower-left pivot",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       {0, 0, 100, 50},
       {110, 320, 100, 50}},
      {"upper-right point, upper-right pivot",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       {-100, -50, 100, 50},
       {390, 430, 100, 50}},
      {"pivot moves the rect around the anchored point",
       {.5f, .5f},
       {.5f, .5f},
       {0, 1},
       {0, 0},
       {100, 50},
       {0, -50, 100, 50},
       {300, 350, 100, 50}},
      {"stretch both axes, zero offsets",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {0, 0},
       {-200, -100, 400, 200},
       {100, 300, 400, 200}},
      {"stretch with margins of 10 (sizeDelta -20)",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-20, -20},
       {-190, -90, 380, 180},
       {110, 310, 380, 180}},
      {"stretch horizontally along the top",
       {0, 1},
       {1, 1},
       {.5f, 1},
       {0, -5},
       {0, 40},
       {-200, -40, 400, 40},
       {100, 455, 400, 40}},
      {"anchors a quarter apart",
       {.25f, 0},
       {.75f, .5f},
       {.5f, .5f},
       {0, 0},
       {0, 0},
       {-100, -50, 200, 100},
       {200, 300, 200, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a child of its own; those of earlier cases stay under the same parent.
    GameObject* g = GameObject::Create(c.name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    ExpectRect(rt->rect(), c.local.x, c.local.y, c.local.width, c.local.height);
    ExpectRect(rt->WorldRect(), c.world.x, c.world.y, c.world.width, c.world.height);
  }
}

TEST_F(RectTransformTest, NestedRectsFollowTheirParentsAndScales) {
  GameObject* a = Box("A", root(), {540, 960}, {600, 400});  // lower-left (240, 760)
  auto* b = Box("B", a, {0, 0}, {200, 100})->GetComponent<RectTransform>();
  // A's upper-right corner is (840, 1160); half of B's size off that gives (740, 1110).
  b->anchorMin = b->anchorMax = Vec2(1.f);  // at A's upper-right corner, centred there
  ExpectRect(b->WorldRect(), 740, 1110, 200, 100);

  // Scaling A by 2 about its pivot (its centre) doubles A and moves and doubles B with it.
  a->transform().SetLocalScale({2, 2, 1});
  ExpectRect(RectTransform::Of(a)->WorldRect(), -60, 560, 1200, 800);
  // B's pivot was (300, 200) away from A's pivot at (540, 960). Doubled, that puts it at (1140,
  // 1360), and half of 400 × 200 off gives (940, 1260).
  ExpectRect(b->WorldRect(), 940, 1260, 400, 200);
  EXPECT_EQ(b->worldScale(), Vec2(2, 2));
  ExpectRect(b->rect(), -100, -50, 200, 100);  // the local rect ignores scale

  // A flipped scale mirrors the rect but keeps it a proper min/max rect.
  a->transform().SetLocalScale({-1, 1, 1});
  ExpectRect(RectTransform::Of(a)->WorldRect(), 240, 760, 600, 400);
  // The mirrored offset is (-300, 200), so B's pivot lands at (240, 1160).
  ExpectRect(b->WorldRect(), 140, 1110, 200, 100);

  // An object without a RectTransform in between is see-through.
  a->transform().SetLocalScale({1, 1, 1});
  GameObject* plain = GameObject::Create("Plain", a);
  // A far-off position, so that any use of it would show in C's rect. C sits centred on A's own
  // lower-left corner: 240 - 25 = 215 and 760 - 25 = 735.
  plain->transform().SetLocalPosition({999, 999, 0});
  auto* c = Box("C", plain, {0, 0}, {50, 50})->GetComponent<RectTransform>();
  c->anchorMin = c->anchorMax = Vec2(0.f);
  ExpectRect(c->WorldRect(), 215, 735, 50, 50);
}

// The left and lower edges belong to a rect, the right and upper ones do not. L covers 100 to 200
// on both axes, so the shared edge at x = 200 is R's alone.
TEST_F(RectTransformTest, ContainsIsHalfOpenSoTouchingRectsShareNoPoint) {
  auto* left = Box("L", root(), {150, 150}, {100, 100})->GetComponent<RectTransform>();
  auto* right = Box("R", root(), {250, 150}, {100, 100})->GetComponent<RectTransform>();
  EXPECT_TRUE(left->Contains({100, 100}));
  EXPECT_FALSE(left->Contains({200, 150}));
  EXPECT_TRUE(right->Contains({200, 150}));
  EXPECT_FALSE(left->Contains({150, 200}));
  EXPECT_FALSE(left->Contains({99.9f, 150}));
}

TEST_F(RectTransformTest, SizesAndOffsetsKeepTheAnchors) {
  GameObject* parent = Box("Parent", root(), {300, 400}, {400, 200});
  auto* rt = Box("Child", parent, {0, 0}, {0, 0})->GetComponent<RectTransform>();
  rt->anchorMin = {0.f, 0.f};
  rt->anchorMax = {0.5f, 1.f};
  rt->pivot = {0.f, 0.f};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
  // The anchors already span 200 × 200 of the parent, so sizeDelta must hold the difference: 300 -
  // 200 = 100 and 50 - 200 = -150.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
  EXPECT_EQ(rt->anchorMax, Vec2(0.5f, 1.f));
  EXPECT_EQ(rt->sizeDelta, Vec2(100, -150));
  ExpectRect(rt->rect(), 0, 0, 300, 50);

  rt->Stretch();
  // Offsets are measured from the anchored corners, here the parent's own: the rect runs from (100
  // + 10, 300 + 20) to (500 - 30, 500 - 40), which is 360 × 140.
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  ExpectRect(rt->WorldRect(), 110, 320, 360, 140);
  EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));

  // Moving the pivot to a canvas point and reading it back.
  rt->SetWorldPivot({200, 350});
  EXPECT_NEAR(rt->worldPivot().x, 200, 1e-4);
  EXPECT_NEAR(rt->worldPivot().y, 350, 1e-4);
  EXPECT_EQ(rt->parentSize(), Vec2(400, 200));
}

TEST_F(RectTransformTest, OutsideACanvasARectHasNoCanvasAndAZeroParent) {
  GameObject* loose = GameObject::Create("Loose");
  auto* rt = loose->AddComponent<RectTransform>();
  EXPECT_EQ(rt->canvas(), nullptr);
  EXPECT_EQ(rt->parentSize(), Vec2(0, 0));
  // The defaults alone: 100 × 100 around a centred pivot at the origin.
  ExpectRect(rt->WorldRect(), -50, -50, 100, 100);
  // (-1, -1) stands for no place on screen. The fixture's CenterOf passes it on unchecked, so a
  // test that taps there needs an element on a canvas.
  EXPECT_EQ(events().ScreenCenterOf(loose), Vec2(-1, -1));
}

}  // namespace
}  // namespace fc::test
