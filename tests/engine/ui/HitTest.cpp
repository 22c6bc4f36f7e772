/*
 * Checks which objects a screen point reaches, in what order, and whether a tap on an object would
 * get through. Panels are placed on one or more canvases and the event system is asked about a
 * point; hits follow the draw order reversed, so the last thing drawn comes first. Raycasts and
 * CanTap read the hierarchy as it stands, so a change shows without a frame, while the pointer
 * queries depend on touches that must be fed and then taken in by a frame. Being hit and being
 * tappable differ: a group that is not interactable still stops the ray.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class HitTest : public UiTest {
 protected:
  // Names of everything under a screen point, topmost first.
  std::vector<std::string> Hits(Vec2 p) {
    // Names stand in for pointers so that a failed comparison prints something readable; objects
    // in one test therefore need distinct names.
    std::vector<std::string> out;
    for (auto& h : events().RaycastAll(p)) out.push_back(h.gameObject->name());
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(HitTest, TopmostFirstInDrawOrder) {
  const Vec2 p{540, 960};
  Panel("Back", root(), {540, 960}, {400, 400});
  GameObject* front = Panel("Front", root(), {540, 960}, {200, 200});
  Panel("Child", front, {100, 100}, {50, 50});
  EXPECT_EQ(Hits(p), (Names{"Child", "Front", "Back"}));
  // x = 690 lies inside Back (340 to 740) but outside Front (440 to 640).
  EXPECT_EQ(Hits({540 + 150, 960}), (Names{"Back"}));
  EXPECT_EQ(Hits({10, 10}), Names{});

  // A later canvas with a higher sorting order is on top; one with a lower order is below, even
  // though it was made later.
  Panel("Over", MakeCanvas("Overlay", 3)->gameObject(), {540, 960}, {100, 100});
  Panel("Under", MakeCanvas("Background", -3)->gameObject(), {540, 960}, {100, 100});
  EXPECT_EQ(Hits(p), (Names{"Over", "Child", "Front", "Back", "Under"}));

  // Moving Back last among its siblings puts it above Front (and Front's child).
  GameObject::Find("Back")->SetAsLastSibling();
  EXPECT_EQ(Hits(p), (Names{"Over", "Back", "Child", "Front", "Under"}));
}

TEST_F(HitTest, OnlyActiveEnabledRaycastTargetsThatGroupsLetThrough) {
  const Vec2 p{540, 960};
  struct Case {
    const char* name;
    std::function<void(GameObject*)> change;
    bool hit;
  };
  // Each change gets the target and reaches the holder through parent(), so the group cases show a
  // setting on an ancestor taking effect. A fully transparent image still counts, which lets an
  // unseen panel catch touches.
  const std::vector<Case> cases = {
      {"plain", [](GameObject*) {}, true},
      {"transparent still hit", [](GameObject* g) { g->GetComponent<Image>()->color.a = 0; }, true},
      {"raycastTarget off", [](GameObject* g) { g->GetComponent<Image>()->raycastTarget = false; },
       false},
      {"inactive", [](GameObject* g) { g->SetActive(false); }, false},
      {"parent inactive", [](GameObject* g) { g->parent()->SetActive(false); }, false},
      {"graphic disabled", [](GameObject* g) { g->GetComponent<Image>()->SetEnabled(false); },
       false},
      {"group blocks no raycasts",
       [](GameObject* g) { g->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       false},
      {"group not interactable, still hit",
       [](GameObject* g) { g->parent()->AddComponent<CanvasGroup>()->interactable = false; }, true},
      {"canvas disabled", [this](GameObject*) { canvas->SetEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The canvas belongs to the fixture and outlives the round, so a case that disables it would
    // otherwise spoil those after it.
    canvas->SetEnabled(true);
    GameObject* holder = Box("Holder", root(), {540, 960}, {300, 300});
    GameObject* target = Panel("Target", holder, {150, 150}, {100, 100});
    c.change(target);
    // Holder has no graphic to hit, so an empty list means that Target itself was missed.
    EXPECT_EQ(!events().RaycastAll(p).empty(), c.hit);
    // Takes the target and any group added to the holder along at once; a leftover Target would be
    // hit at the same point in the next round.
    GameObject::DestroyImmediate(holder);
  }
}

TEST_F(HitTest, OverrideSortedNestedCanvasDrawsAboveItsHigherSiblings) {
  Canvas* popup = MakeCanvas("Popup", 1, root());
  // Makes the popup's rect the same as the root's, so that (540, 960) means the same place for
  // Dialog and Later.
  RectTransform::Of(popup->gameObject())->Stretch();
  Panel("Dialog", popup->gameObject(), {540, 960}, {100, 100});
  Panel("Later", root(), {540, 960}, {100, 100});
  // The popup's order of 1 has no effect yet: it is ranked as a plain sibling, and Later comes
  // after it.
  EXPECT_EQ(Hits({540, 960}), (Names{"Later", "Dialog"}));
  popup->overrideSorting = true;
  EXPECT_EQ(Hits({540, 960}), (Names{"Dialog", "Later"}));
}

TEST_F(HitTest, IsPointerOverGameObjectPerFinger) {
  Panel("Panel", root(), {540, 960}, {400, 400});
  EXPECT_FALSE(events().IsPointerOverGameObject());
  Feed(0, TouchPhase::Began, {10, 10});  // empty space
  world.Frames(1);
  EXPECT_FALSE(events().IsPointerOverGameObject());
  EXPECT_FALSE(events().IsPointerOverGameObject(0));
  Feed(1, TouchPhase::Began, {540, 960});  // over the panel
  world.Frames(1);
  // With no argument the answer covers every finger: finger 0 is still on empty space, and finger
  // 1 alone makes it true. With an id it is about that finger, and an id that is not down gives
  // false.
  EXPECT_TRUE(events().IsPointerOverGameObject());
  EXPECT_TRUE(events().IsPointerOverGameObject(1));
  EXPECT_FALSE(events().IsPointerOverGameObject(0));
  EXPECT_FALSE(events().IsPointerOverGameObject(5));
  Feed(1, TouchPhase::Ended, {540, 960});
  // The first frame shows the touch as Ended and the second no longer lists it. Finger 0 stays
  // down throughout, off the panel.
  world.Frames(2);
  EXPECT_FALSE(events().IsPointerOverGameObject());
}

TEST_F(HitTest, ScreenPointsGoThroughTheCanvasScale) {
  Screen::SetSize(540, 960);  // half the reference: canvas (540, 960) is screen (270, 480)
  GameObject* p = Panel("Panel", root(), {540, 960}, {100, 100});
  EXPECT_EQ(Hits({270, 480}), (Names{"Panel"}));
  // Screen x = 300 is canvas x = 600, past the panel's right edge at 590. Without the division by
  // the scale, neither this point nor the one above would be judged correctly.
  EXPECT_EQ(Hits({270 + 30, 480}), Names{});
  EXPECT_EQ(CenterOf(p), Vec2(270, 480));
}

TEST_F(HitTest, CanTapSaysWhy) {
  GameObject* button = Panel("Button", root(), {540, 960}, {200, 100});
  button->AddComponent<Button>();
  GameObject* label = Box("Label", button, {100, 50}, {150, 60});
  // The label must let the ray through: a tap on its middle then lands on the button behind it,
  // which is why asking about the label succeeds.
  label->AddComponent<Text>()->raycastTarget = false;
  struct Case {
    const char* name;
    std::function<GameObject*()> setup;  // returns the object to ask about
    bool ok;
    std::string why;
  };
  // The setups run one by one inside the loop, just before the question, since they all change the
  // same button. Null shares the answer "inactive", and a button whose image takes no rays is
  // reported as "not interactable", the same as one switched off.
  const std::vector<Case> cases = {
      {"a button", [&] { return button; }, true, ""},
      {"its label leads to the button", [&] { return label; }, true, ""},
      {"null", [] { return static_cast<GameObject*>(nullptr); }, false, "inactive"},
      {"inactive",
       [&] {
         button->SetActive(false);
         return button;
       },
       false, "inactive"},
      {"not interactable",
       [&] {
         button->GetComponent<Button>()->interactable = false;
         return button;
       },
       false, "not interactable"},
      {"group not interactable",
       [&] {
         root()->AddComponent<CanvasGroup>()->interactable = false;
         return button;
       },
       false, "not interactable"},
      {"covered",
       [&] {
         // The blocker fills the screen on a canvas of higher order, and the reason names it by
         // its path from the canvas down.
         Panel("Blocker", MakeCanvas("Overlay", 2)->gameObject(), {540, 960}, {1080, 1920});
         return button;
       },
       false, "covered by Overlay/Blocker"},
      {"no rect", [&] { return GameObject::Create("Plain", root()); }, false, "no rect"},
      {"zero size",
       [&] {
         button->GetComponent<RectTransform>()->sizeDelta = {0, 0};
         return button;
       },
       false, "no rect"},
      {"off screen",
       [&] {
         button->GetComponent<RectTransform>()->anchoredPosition = {2000, 960};
         return button;
       },
       false, "off screen"},
      {"takes no taps itself",
       [&] {
         button->GetComponent<Image>()->raycastTarget = false;
         return button;
       },
       false, "not interactable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* target = c.setup();
    // A value no reason uses, so a refusal that forgets to write one fails the comparison below.
    std::string why = "unset";
    EXPECT_EQ(events().CanTap(target, &why), c.ok);
    if (!c.ok) {
      EXPECT_EQ(why, c.why);
    }
    // Undo the changes for the next case.
    button->SetActive(true);
    button->GetComponent<Button>()->interactable = true;
    button->GetComponent<Image>()->raycastTarget = true;
    auto* rt = button->GetComponent<RectTransform>();
    rt->sizeDelta = {200, 100};
    rt->anchoredPosition = {540, 960};
    // The group stays on the root but, once disabled, no longer counts. The overlay has to go
    // immediately, or it would still cover the button in the next case.
    if (auto* g = root()->GetComponent<CanvasGroup>()) g->SetEnabled(false);
    if (GameObject* o = GameObject::Find("Overlay")) GameObject::DestroyImmediate(o);
  }
  EXPECT_EQ(CenterOf(button), Vec2(540, 960));
}

}  // namespace
}  // namespace fc::test
