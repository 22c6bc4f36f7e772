/*
 * Works buttons, toggles, sliders and tabs through touches fed to the input, and checks their
 * state and what their listeners hear. Each fixture builds its widget under the root canvas,
 * attaches listeners that count or record, and lets a frame pass before the first touch. Touches
 * take effect only as frames run, and a press and release fed together are spread over two frames,
 * so expectations between frames can see the held state.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TabGroup.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    object = Panel("Button", root(), {540, 960}, {300, 120});
    button = object->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    world.Frames(1);
  }
  GameObject* object = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClickedByAPressAndReleaseAtItsCentre) {
  Vec2 c = CenterOf(object);
  Feed(0, TouchPhase::Began, c);
  Feed(0, TouchPhase::Ended, c);
  world.Frames(1);
  EXPECT_TRUE(button->pressed());
  // No target graphic was set, so the button has taken the Image on its own object.
  EXPECT_EQ(button->targetGraphic.Get(), object->GetComponent<Image>());
  EXPECT_EQ(object->GetComponent<Image>()->tint, button->colors.pressedColor);
  EXPECT_EQ(clicks, 0) << "the release is the next frame's";
  world.Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(object->GetComponent<Image>()->tint, button->colors.normalColor);
}

// Each case must give no click, is then undone, and a plain tap must click again. That second half
// shows that the case itself was the cause and that no press was left hanging.
TEST_F(ButtonTest, WhenItIsNotClicked) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Vec2 c{540, 960};
  const std::vector<Case> cases = {
      {"released elsewhere",
       [&] {
         Drag(c, {100, 100});
       }},
      {"pressed elsewhere, released on it",
       [&] {
         Drag({100, 100}, c);
       }},
      {"not interactable",
       [&] {
         button->interactable = false;
         Tap(c);
       }},
      {"in a group that is not interactable",
       [&] {
         // The group stays on the root for the remaining cases; the undo step disables it, and a
         // disabled group no longer blocks.
         root()->AddComponent<CanvasGroup>()->interactable = false;
         Tap(c);
       }},
      {"disabled",
       [&] {
         button->SetEnabled(false);
         Tap(c);
       }},
      {"covered by a later panel",
       [&] {
         // A later sibling lies on top, so it takes the hit even though it handles no clicks.
         Panel("Cover", root(), {540, 960}, {400, 400});
         Tap(c);
       }},
      {"canceled",
       [&] {
         Feed(0, TouchPhase::Began, c);
         Feed(0, TouchPhase::Canceled, c);
         world.Frames(2);
       }},
      {"deactivated while held",
       [&] {
         Feed(0, TouchPhase::Began, c);
         world.Frames(1);
         // The release comes when the button is already inactive, so the press has to be dropped
         // by the deactivation.
         object->SetActive(false);
         Feed(0, TouchPhase::Ended, c);
         world.Frames(1);
       }},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    cs.act();
    EXPECT_EQ(clicks, 0);
    // Undo.
    button->interactable = true;
    button->SetEnabled(true);
    object->SetActive(true);
    if (auto* g = root()->GetComponent<CanvasGroup>()) g->SetEnabled(false);
    // Destroyed at once, because the tap that follows must not hit the cover any more.
    if (GameObject* cover = root()->FindChild("Cover")) GameObject::DestroyImmediate(cover);
    Tap(c);
    EXPECT_EQ(clicks, 1) << "works again once undone";
    clicks = 0;
  }
}

TEST_F(ButtonTest, SlidingOffAndBackStillClicksAndALabelLeadsToTheButton) {
  // The label's centre is (390 + 150, 900 + 60) = (540, 960). It has no click handler, so press
  // and release on it go up to the button, its parent.
  GameObject* label = Panel("Label", object, {150, 60}, {100, 40});  // takes hits itself
  Feed(0, TouchPhase::Began, CenterOf(label));
  world.Frames(1);
  Feed(0, TouchPhase::Moved, {100, 100});
  world.Frames(1);
  // Back over the label, which covers x = 490 to 590 and y = 940 to 980, though not at the point
  // first pressed.
  Feed(0, TouchPhase::Moved, {560, 970});
  world.Frames(1);
  Feed(0, TouchPhase::Ended, {560, 970});
  world.Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ListenersCanBeRemovedAndMayChangeTheListWhileCalled) {
  int second = 0;
  // The first tap counts 1 and adds the second listener, which must not run in that same call.
  // With this one removed, the second tap adds only 100, giving 101.
  int id = button->onClick.AddListener([&] {
    ++second;
    button->onClick.AddListener([&] { second += 100; });  // heard from the next click on
  });
  Tap(CenterOf(object));
  EXPECT_EQ(second, 1);
  button->onClick.RemoveListener(id);
  Tap(CenterOf(object));
  EXPECT_EQ(second, 101);
  // This takes the fixture's own counter off too, so `clicks` stays at 2.
  button->onClick.RemoveAllListeners();
  Tap(CenterOf(object));
  EXPECT_EQ(second, 101);
  EXPECT_EQ(clicks, 2);
  // A null listener is not stored and gets the id 0.
  EXPECT_EQ(button->onClick.AddListener(nullptr), 0);
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST_F(ButtonTest, AListenerMayDestroyTheButtonAtOnce) {
  GameObject* child = Panel("Child", object, {150, 60}, {100, 40});
  // The click comes from the child, and both it and the button are gone before the call returns.
  // `object`, `button` and `child` must not be used after this tap. The fixture's counter was
  // added first and has already counted.
  button->onClick.AddListener([&] { GameObject::DestroyImmediate(object); });
  Tap(CenterOf(child));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(root()->FindChild("Button"), nullptr);
  // Tapping the same place again must not find anything of the destroyed button.
  Tap({540, 960});
  EXPECT_FALSE(events().IsPointerOverGameObject());
}

TEST_F(ButtonTest, TwoFingersEachClick) {
  Feed(0, TouchPhase::Began, {500, 950});
  Feed(1, TouchPhase::Began, {600, 970});
  world.Frames(1);
  // Presses are kept per finger: finger 1 clicks on its own release, and the button stays pressed
  // until finger 0 lets go.
  Feed(1, TouchPhase::Ended, {600, 970});
  world.Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button->pressed()) << "finger 0 still holds it";
  Feed(0, TouchPhase::Ended, {500, 950});
  world.Frames(1);
  EXPECT_EQ(clicks, 2);
}

// ---- toggles ----

class ToggleTest : public UiTest {
 protected:
  Toggle* MakeToggle(const std::string& name, Vec2 at) {
    GameObject* g = Panel(name, root(), at, {100, 100});
    auto* t = g->AddComponent<Toggle>();
    GameObject* check = Box("Check", g, {50, 50}, {60, 60});
    auto* mark = check->AddComponent<Image>();
    // The mark takes no hits, so a tap in the middle lands on the toggle's own Image below it.
    mark->raycastTarget = false;
    t->graphic = mark;
    return t;
  }
};

TEST_F(ToggleTest, ATapFlipsItAndShowsTheMark) {
  Toggle* t = MakeToggle("Music", {540, 960});
  std::vector<bool> heard;
  t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  world.Frames(1);
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(t->graphic->enabled());
  Tap({540, 960});
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->graphic->enabled());
  Tap({540, 960});
  EXPECT_FALSE(t->isOn());
  // Turned on silently, so the next call finds nothing to change. `heard` keeps just the two taps.
  t->SetIsOnWithoutNotify(true);
  t->SetIsOn(true);  // no change, no call
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  t->interactable = false;
  Tap({540, 960});
  EXPECT_TRUE(t->isOn());
}

TEST_F(ToggleTest, AGroupKeepsOneOn) {
  auto* group = root()->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("A", {300, 960});
  Toggle* b = MakeToggle("B", {700, 960});
  // The toggles join the group explicitly; sitting under the object that holds it is not what this
  // test relies on.
  a->SetGroup(group);
  b->SetGroup(group);
  world.Frames(1);
  Tap({300, 960});
  EXPECT_TRUE(a->isOn());
  Tap({700, 960});
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  Tap({700, 960});
  EXPECT_TRUE(b->isOn()) << "the one that is on stays on";
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b});
  // With this set, tapping the toggle that is on turns it off and the group may have none on.
  group->allowSwitchOff = true;
  Tap({700, 960});
  EXPECT_FALSE(group->AnyTogglesOn());
  a->SetIsOn(true);
  group->SetAllTogglesOff();
  EXPECT_FALSE(a->isOn());
  // A destroyed toggle must leave the group, or ActiveToggles would go over a dead pointer.
  GameObject::DestroyImmediate(a->gameObject());
  b->SetIsOn(true);
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b});
}

// ---- sliders ----

class SliderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A track 800 wide from x = 140 to 940, with a fill and a handle inside.
    GameObject* g = Panel("Slider", root(), {540, 960}, {800, 60});
    slider = g->AddComponent<Slider>();
    // The areas cover the whole track, so a fraction of an area is the same fraction of the
    // slider.
    GameObject* fillArea = Box("Fill Area", g, {400, 30}, {800, 60});
    slider->fillRect = Panel("Fill", fillArea, {0, 0}, {0, 0})->GetComponent<RectTransform>();
    GameObject* handleArea = Box("Handle Area", g, {400, 30}, {800, 60});
    slider->handleRect =
        Panel("Handle", handleArea, {0, 0}, {40, 0})->GetComponent<RectTransform>();
    // With a zero sizeDelta a rect is just the span between its anchors, so the fill adds no
    // margin of its own.
    slider->fillRect->sizeDelta = Vec2(0.f);
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    world.Frames(1);
  }
  Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
  // (340 - 140) / 800 = 0.25.
  Feed(0, TouchPhase::Began, {340, 960});  // a quarter along
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  // The track ends at y = 990, and its upper edge is not part of it. A drag that began on the
  // slider goes on outside it, and only x counts.
  Feed(0, TouchPhase::Moved, {740, 990});  // three quarters, a little off the track
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  Feed(0, TouchPhase::Moved, {2000, 960});  // past the end
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  Feed(0, TouchPhase::Ended, {2000, 960});
  world.Frames(1);
  // One call for each change; the release at the end adds none.
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.f}));

  slider->SetValue(0.5f);
  world.Frames(1);
  // Half of 800 from the left edge at 140 gives a fill 400 wide and a handle centred at 540.
  EXPECT_EQ(slider->fillRect->WorldRect(), (Rect{140, 930, 400, 60}));
  EXPECT_FLOAT_EQ(slider->handleRect->WorldRect().center().x, 540);
}

TEST_F(SliderTest, RangeWholeNumbersAndDirection) {
  // The maximum goes up first: the range starts as 0 to 1, and a minimum of 2 would otherwise lie
  // above it for a moment.
  slider->SetMaxValue(10);
  slider->SetMinValue(2);
  slider->SetWholeNumbers(true);
  Tap({340, 960});  // a quarter: 2 + 0.25 × 8 = 4
  EXPECT_FLOAT_EQ(slider->value(), 4);
  slider->SetValue(7.4f);
  // 7.4 is rounded to 7, which lies (7 - 2) / (10 - 2) = 5/8 along the range.
  EXPECT_FLOAT_EQ(slider->value(), 7);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 5.f / 8.f);
  slider->SetValue(99);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  slider->SetMaxValue(6);  // the range shrinks under the value
  EXPECT_FLOAT_EQ(slider->value(), 6);
  // NaN fails every comparison, so clamping cannot be relied on to catch it. The value is refused
  // and the old one kept.
  slider->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(slider->value(), 6);
  EXPECT_TRUE(world.log().Contains("refused a NaN value"));

  slider->direction = Slider::Direction::RightToLeft;
  Tap({340, 960});  // a quarter from the left is three quarters from the right: 2 + 3 = 5
  EXPECT_FLOAT_EQ(slider->value(), 5);
  slider->interactable = false;
  // If it were taken, this tap would lie 40 / 800 = 0.05 from the right and set 2, so a value
  // still at 5 shows it was ignored.
  Tap({900, 960});
  EXPECT_FLOAT_EQ(slider->value(), 5);
}

// ---- tabs ----

TEST_F(UiTest, TabGroupShowsTheTappedTabsPanel) {
  auto* tabs = root()->AddComponent<TabGroup>();
  tabs->idleSprite = "tab_idle";
  tabs->selectedSprite = "tab_selected";
  std::vector<GameObject*> panels;
  // The tabs are centred at x = 200, 500 and 800. The pages all share one place, so which of them
  // is active decides what is seen.
  for (int i = 0; i < 3; ++i) {
    GameObject* tab =
        Panel("Tab" + std::to_string(i), root(), {200.f + 300.f * i, 1800}, {250, 100});
    tab->AddComponent<Button>();
    panels.push_back(Panel("Page" + std::to_string(i), root(), {540, 800}, {1000, 1000}));
    tabs->AddTab(tab->GetComponent<Button>(), panels.back());
  }
  std::vector<int> heard;
  // Attached before the first frame, in which the first tab is selected; that is the 0 at the
  // start of `heard`.
  tabs->onTabSelected.AddListener([&](int i) { heard.push_back(i); });
  world.Frames(1);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_TRUE(panels[0]->activeSelf());
  EXPECT_FALSE(panels[1]->activeSelf());
  Tap({800, 1800});
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_FALSE(panels[0]->activeSelf());
  EXPECT_TRUE(panels[2]->activeSelf());
  EXPECT_EQ(tabs->GetTab(2)->gameObject()->GetComponent<Image>()->sprite, "tab_selected");
  EXPECT_EQ(tabs->GetTab(0)->gameObject()->GetComponent<Image>()->sprite, "tab_idle");
  // An index out of range is logged, keeps the selection and is not heard.
  tabs->Select(7);
  EXPECT_TRUE(world.log().Contains("no tab 7"));
  EXPECT_EQ(tabs->selectedIndex(), 2);
  // -1 is a valid choice, unlike 7: it selects no tab, hides the open panel and is passed to the
  // listeners.
  tabs->Select(-1);
  EXPECT_FALSE(panels[2]->activeSelf());
  EXPECT_EQ(heard, (std::vector<int>{0, 2, -1}));
}

}  // namespace
}  // namespace fc::test
