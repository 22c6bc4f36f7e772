/*
 * Checks where a HorizontalLayoutGroup puts its children. The fixture builds a row with three
 * children 100, 50 and 150 wide, and LaidOut rebuilds the group by hand and returns the world
 * rects of the active ones in the order they were added. The table sets group and children back
 * before each case, so a case states only what differs from the defaults. The last test calls no
 * Rebuild and steps the world instead.
 */
#include <gtest/gtest.h>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class LayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A row 600 × 200 with its lower-left corner at (0, 0).
    row = Box("Row", root(), {300, 100}, {600, 200});
    group = row->AddComponent<HorizontalLayoutGroup>();
    // The widths add up to 300, which leaves half of the row's 600 free for spacing, alignment and
    // expansion.
    for (float w : {100.f, 50.f, 150.f}) {
      GameObject* ch = Box("Item" + std::to_string(items.size()), row, {0, 0}, {w, 40});
      items.push_back(ch->GetComponent<RectTransform>());
    }
  }
  std::vector<Rect> LaidOut() {
    group->Rebuild();
    std::vector<Rect> out;
    // Inactive children are left out, so an index in the result matches one in `items` only while
    // all of them are active.
    for (auto* rt : items)
      if (rt->gameObject()->activeSelf()) out.push_back(rt->WorldRect());
    return out;
  }
  GameObject* row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  std::vector<RectTransform*> items;
};

using Rects = std::vector<Rect>;

TEST_F(LayoutTest, PositionsAndSizesTable) {
  struct Case {
    const char* name;
    std::function<void(HorizontalLayoutGroup&)> set;
    Rects expected;
  };
  const std::vector<Case> cases = {
      {"upper left, no expansion, spacing 10, padding",
       [](HorizontalLayoutGroup& g) {
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         g.spacing = 10;
         // The order is left, right, top, bottom. The first x is 20, then 20 + 100 + 10 = 130 and
         // 130 + 50 + 10 = 190; y grows upwards, so y is 200 - 30 - 40 = 130.
         g.padding = {20, 0, 30, 0};
       },
       {{20, 130, 100, 40}, {130, 130, 50, 40}, {190, 130, 150, 40}}},
      {"middle centre: the row is centred",
       [](HorizontalLayoutGroup& g) {
         // The content is 300 + 2 × 10 = 320 wide, so it starts at (600 - 320) / 2 = 140; y is
         // (200 - 40) / 2 = 80.
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         g.spacing = 10;
         g.childAlignment = TextAnchor::MiddleCenter;
       },
       {{140, 80, 100, 40}, {250, 80, 50, 40}, {310, 80, 150, 40}}},
      {"lower right",
       [](HorizontalLayoutGroup& g) {
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         g.childAlignment = TextAnchor::LowerRight;
       },
       {{300, 0, 100, 40}, {400, 0, 50, 40}, {450, 0, 150, 40}}},
      {"expanded slots without control: children keep their size at the slot's left",
       [](HorizontalLayoutGroup& g) { g.childForceExpandHeight = false; },
       // leftover 300 shared: slots 200, 150, 250
       {{0, 160, 100, 40}, {200, 160, 50, 40}, {350, 160, 150, 40}}},
      {"controlled and expanded: children fill their slots and the height",
       [](HorizontalLayoutGroup& g) {
         // Each x is the left padding plus the slots before it: the third starts at 10 + 193.33 +
         // 143.33 = 346.67.
         g.childControlWidth = g.childControlHeight = true;
         g.padding = {10, 10, 10, 10};
       },
       // inner 580 × 180; leftover 280 shared: 193.33, 143.33, 243.33
       {{10, 10, 100 + 280.f / 3, 180},
        {10 + 100 + 280.f / 3, 10, 50 + 280.f / 3, 180},
        {10 + 150 + 560.f / 3, 10, 150 + 280.f / 3, 180}}},
      {"controlled, too narrow: widths shrink in proportion",
       [](HorizontalLayoutGroup& g) {
         // After spacing 240 is left for 300, a factor of 0.8: 80, 40 and 120 wide, starting at 0,
         // 80 + 30 = 110 and 110 + 40 + 30 = 180.
         g.childControlWidth = true;
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         g.padding = {0, 300, 0, 0};  // 300 left for 300 of preferred width plus 2 × 30 spacing
         g.spacing = 30;
       },
       {{0, 160, 80, 40}, {110, 160, 40, 40}, {180, 160, 120, 40}}},
      {"reversed",
       [](HorizontalLayoutGroup& g) {
         // Only the places run backwards: the last child comes first from the left, while the
         // results stay in the order of `items`.
         g.childForceExpandWidth = g.childForceExpandHeight = false;
         g.reverseArrangement = true;
       },
       {{200, 160, 100, 40}, {150, 160, 50, 40}, {0, 160, 150, 40}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the defaults.
    group->padding = {};
    group->spacing = 0;
    group->childAlignment = TextAnchor::UpperLeft;
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = true;
    group->reverseArrangement = false;
    // Cases with child control leave the children resized, and the next case starts from their own
    // sizes, so these must be restored along with the group's settings.
    for (auto* rt : items) rt->sizeDelta.y = 40;
    items[0]->sizeDelta.x = 100;
    items[1]->sizeDelta.x = 50;
    items[2]->sizeDelta.x = 150;
    c.set(*group);
    Rects got = LaidOut();
    // Stops here on a mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-3);
      EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-3);
      EXPECT_NEAR(got[i].width, c.expected[i].width, 1e-3);
      EXPECT_NEAR(got[i].height, c.expected[i].height, 1e-3);
    }
  }
}

TEST_F(LayoutTest, InactiveAndIgnoredChildrenTakeNoPlaceAndLayoutElementsSetSizes) {
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  items[0]->gameObject()->SetActive(false);
  items[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  Box("Extra", row, {0, 0}, {10, 10})->AddComponent<LayoutElement>()->preferredWidth = 70;
  // A preferred width counts here because the group controls widths: Extra becomes 70 wide instead
  // of its own 10. Its height is not controlled and stays 10, so its y is 200 - 10 = 190.
  group->childControlWidth = true;
  group->Rebuild();
  EXPECT_EQ(items[2]->WorldRect(), (Rect{0, 160, 150, 40}));
  EXPECT_EQ(RectTransform::Of(row->FindChild("Extra"))->WorldRect(), (Rect{150, 190, 70, 10}));
}

TEST_F(LayoutTest, RunsByItselfEveryLateUpdate) {
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  world.Frames(1);
  EXPECT_EQ(items[1]->WorldRect(), (Rect{100, 160, 50, 40}));
  // Nothing marks the group as changed by hand; one more frame must be enough for Item1 to move
  // from 100 to 0.
  items[0]->gameObject()->SetActive(false);
  world.Frames(1);
  EXPECT_EQ(items[1]->WorldRect(), (Rect{0, 160, 50, 40}));
}

}  // namespace
}  // namespace fc::test
