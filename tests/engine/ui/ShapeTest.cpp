// Rotated elements, masked children and arc fills: where they are drawn is where taps land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectMask.h"
#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class ShapeTest : public UiTest {
 protected:
  bool HitsObject(Vec2 p, const std::string& name) {
    for (auto& h : events().RaycastAll(p))
      if (h.gameObject->name() == name) return true;
    return false;
  }
};

TEST_F(ShapeTest, RotationTurnsTheElementAndItsChildrenAboutThePivot) {
  // A 400 × 40 needle pivoting at its left end, turned a quarter to point up.
  GameObject* needle = Panel("Needle", root(), {540, 960}, {400, 40});
  auto* rt = RectTransform::Of(needle);
  rt->pivot = {0.f, 0.5f};
  rt->SetLocalRotation(90.f);
  EXPECT_NEAR(rt->localRotation(), 90.f, 1e-3f);
  GameObject* tip = Panel("Tip", needle, {380, 20}, {40, 40});  // at the needle's far end

  // Unturned it would reach right; turned it reaches up.
  EXPECT_TRUE(HitsObject({540, 960 + 300}, "Needle"));
  EXPECT_FALSE(HitsObject({540 + 300, 960}, "Needle"));
  EXPECT_TRUE(rt->Contains({540, 960 + 300}));
  EXPECT_FALSE(rt->Contains({540 + 300, 960}));
  // The child goes round with its parent and adds nothing of its own.
  EXPECT_NEAR(RectTransform::Of(tip)->worldRotation(), 90.f, 1e-3f);
  EXPECT_NEAR(RectTransform::Of(tip)->worldPivot().x, 540.f, 1e-2f);
  EXPECT_NEAR(RectTransform::Of(tip)->worldPivot().y, 960.f + 380.f, 1e-2f);
  EXPECT_TRUE(HitsObject({540, 960 + 380}, "Tip"));
  EXPECT_FALSE(HitsObject({540 + 380, 960}, "Tip"));

  // Negative angles turn clockwise; placing a child by a world point undoes the turn.
  rt->SetLocalRotation(-30.f);
  EXPECT_NEAR(rt->localRotation(), -30.f, 1e-3f);
  RectTransform::Of(tip)->SetWorldPivot({540 + 100, 960});
  EXPECT_NEAR(RectTransform::Of(tip)->worldPivot().x, 640.f, 1e-2f);
  EXPECT_NEAR(RectTransform::Of(tip)->worldPivot().y, 960.f, 1e-2f);
}

TEST_F(ShapeTest, MaskClipsChildrenNotItself) {
  GameObject* window = Panel("Window", root(), {540, 960}, {200, 200});
  window->AddComponent<RectMask>();
  GameObject* wide = Panel("Wide", window, {100, 100}, {800, 100});
  GameObject* inner = Box("Inner", wide, {400, 50}, {800, 100});
  inner->AddComponent<RectMask>();
  Panel("Deep", inner, {400, 50}, {800, 800});

  EXPECT_TRUE(HitsObject({540, 960}, "Wide"));
  EXPECT_FALSE(HitsObject({540 + 300, 960}, "Wide"));  // outside the window, cut off
  EXPECT_TRUE(HitsObject({540, 960}, "Deep"));
  EXPECT_FALSE(HitsObject({540, 960 + 80}, "Deep"));  // inside the window, outside Inner
  auto items = Canvas::DrawList();
  for (const UIDrawItem& item : items) {
    const std::string name = item.graphic->gameObject()->name();
    if (name == "Window") {
      EXPECT_FALSE(item.clipped);
    } else if (name == "Wide") {
      EXPECT_EQ(item.clip, Rect(440, 860, 200, 200));
    } else if (name == "Deep") {
      EXPECT_EQ(item.clip, Rect(440, 910, 200, 100));  // the overlap
    }
  }
  // A disabled mask clips nothing.
  window->GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_TRUE(HitsObject({540 + 300, 960}, "Wide"));
}

TEST_F(ShapeTest, ArcFillTakesTapsOnlyOnItsSector) {
  // The upper half of a ring: outer radius 200, inner 100, from the right round to the left.
  GameObject* g = Panel("Arc", root(), {540, 960}, {400, 400});
  auto* image = g->GetComponent<Image>();
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Arc;
  image->arcStart = 0.f;
  image->arcSweep = 180.f;
  image->arcInner = 0.5f;
  struct Case {
    const char* name;
    Vec2 offset;  // from the centre
    float fill;
    bool hit;
  };
  const std::vector<Case> cases = {
      {"on the ring, top", {0, 150}, 1.f, true},
      {"on the ring, left end", {-150, 1}, 1.f, true},
      {"inside the hole", {0, 50}, 1.f, false},
      {"beyond the rim", {0, 199}, 1.f, true},
      {"rect corner past the rim", {190, 190}, 1.f, false},
      {"lower half", {0, -150}, 1.f, false},
      {"half filled: the first quarter", {100, 100}, 0.5f, true},
      {"half filled: the second quarter", {-100, 100}, 0.5f, false},
  };
  for (const Case& c : cases) {
    image->SetFillAmount(c.fill);
    EXPECT_EQ(HitsObject(Vec2(540, 960) + c.offset, "Arc"), c.hit) << c.name;
  }
  // Clockwise sweeps, starting at the top: the right quarter only.
  image->SetFillAmount(1.f);
  image->arcStart = 90.f;
  image->arcSweep = -90.f;
  EXPECT_TRUE(HitsObject({540 + 100, 960 + 100}, "Arc"));
  EXPECT_FALSE(HitsObject({540 - 100, 960 + 100}, "Arc"));
  // Turned half round, the sector lies to the left and below the centre.
  RectTransform::Of(g)->SetLocalRotation(180.f);
  EXPECT_TRUE(HitsObject({540 - 100, 960 - 100}, "Arc"));
  EXPECT_FALSE(HitsObject({540 + 100, 960 + 100}, "Arc"));
}

}  // namespace
}  // namespace fc::test
