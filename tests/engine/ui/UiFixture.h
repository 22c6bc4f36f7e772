// A headless world with one root canvas, helpers to build rect elements and to touch the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace fc::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    world.OpenScene();
    canvas = MakeCanvas("Canvas");
  }
  void TearDown() override { Screen::SetSize(1080, 1920); }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    auto* c = g->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }

  // A point-anchored element: `center` and `size` in its parent's rect, measured from the
  // parent's lower-left corner.
  GameObject* Box(const std::string& name, GameObject* parent, Vec2 center, Vec2 size) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(0.f);
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return g;
  }
  // The same with an Image that takes taps.
  GameObject* Panel(const std::string& name, GameObject* parent, Vec2 center, Vec2 size) {
    GameObject* g = Box(name, parent, center, size);
    g->AddComponent<Image>();
    return g;
  }
  GameObject* root() { return canvas->gameObject(); }

  EventSystem& events() { return world.engine().Get<EventSystem>(); }
  Vec2 CenterOf(GameObject* g) { return events().ScreenCenterOf(g); }

  void Feed(int finger, TouchPhase phase, Vec2 p) { Input::Feed({finger, phase, p}); }
  // Press and release at `p`: the press on one frame, the release on the next.
  void Tap(Vec2 p, int finger = 0) {
    Feed(finger, TouchPhase::Began, p);
    Feed(finger, TouchPhase::Ended, p);
    world.Frames(2);
  }
  // Press at `from`, move to `to` in `steps` frames, release there.
  void Drag(Vec2 from, Vec2 to, int steps = 4, int finger = 0) {
    Feed(finger, TouchPhase::Began, from);
    world.Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Feed(finger, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
      world.Frames(1);
    }
    Feed(finger, TouchPhase::Ended, to);
    world.Frames(1);
  }

  TestWorld world;
  Canvas* canvas = nullptr;
};

}  // namespace fc::test
