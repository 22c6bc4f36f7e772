/*
 * Runs the UI tween helpers over real frames and checks the properties they drive, first halfway
 * and then at the end. The second test is about lifetime: a tween belongs to the component passed
 * in, can be killed through it and ends when it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UiFixture.h"

namespace fc::test {
namespace {

class UITweensTest : public UiTest {};

TEST_F(UITweensTest, EachTweenRunsItsPropertyToTheEnd) {
  GameObject* g = Panel("Panel", root(), {540, 960}, {100, 100});
  auto* img = g->GetComponent<Image>();
  auto* rt = g->GetComponent<RectTransform>();
  auto* group = g->AddComponent<CanvasGroup>();
  auto* slider = Panel("Slider", root(), {540, 200}, {800, 50})->AddComponent<Slider>();
  img->type = Image::Type::Filled;
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  // Linear easing makes the halfway values easy to work out: after 0.25 of 0.5 seconds the width
  // is (100 + 300) / 2 = 200 and x is (540 + 100) / 2 = 320. The tolerances allow for frames that
  // do not land exactly on the middle.
  Fade(group, 0.f, 0.5f)->SetEase(Ease::Linear);
  Size(rt, {300, 50}, 0.5f)->SetEase(Ease::Linear);
  AnchorMove(rt, {100, 200}, 0.5f)->SetEase(Ease::Linear);
  Color(img, {1, 0, 0, 1}, 0.5f)->SetEase(Ease::Linear);
  FillAmount(img, 0.f, 0.5f)->SetEase(Ease::Linear);
  SliderValue(slider, 1.f, 0.5f)->SetEase(Ease::Linear);
  world.Seconds(0.25);
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  EXPECT_NEAR(rt->sizeDelta.x, 200, 10);
  EXPECT_NEAR(rt->anchoredPosition.x, 320, 25);
  EXPECT_NEAR(img->color.g, 0.5f, 0.05f);
  EXPECT_NEAR(img->fillAmount(), 0.5f, 0.05f);
  EXPECT_NEAR(slider->value(), 0.5f, 0.05f);
  world.Seconds(0.5);
  // Exact comparisons: the last step must land on the end value itself, even though time has run
  // well past it.
  EXPECT_EQ(group->alpha, 0.f);
  EXPECT_EQ(rt->sizeDelta, Vec2(300, 50));
  EXPECT_EQ(rt->anchoredPosition, Vec2(100, 200));
  EXPECT_EQ(img->color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(img->fillAmount(), 0.f);
  EXPECT_EQ(slider->value(), 1.f);
  EXPECT_GT(heard.size(), 5u) << "slider listeners hear every step";

  Fade(img, 0.25f, 0.f);  // zero duration jumps to the end
  world.Frames(2);
  EXPECT_EQ(img->color.a, 0.25f);
}

TEST_F(UITweensTest, TheComponentIsTheTarget) {
  auto& tweens = world.engine().Get<TweenManager>();
  GameObject* g = Panel("Panel", root(), {540, 960}, {100, 100});
  auto* img = g->GetComponent<Image>();
  TweenPtr fade = Fade(img, 0.f, 1.f);
  world.Frames(2);
  EXPECT_TRUE(tweens.IsTweening(img));
  EXPECT_EQ(tweens.KillTweensOf(img), 1);
  // A kill leaves the property where it was and does not complete it.
  float stopped = img->color.a;
  world.Frames(5);
  EXPECT_EQ(img->color.a, stopped);

  // A destroyed target ends its tween silently.
  TweenPtr move = AnchorMove(g->GetComponent<RectTransform>(), {0, 0}, 1.f);
  world.Frames(2);
  GameObject::Destroy(g);
  world.Frames(2);
  EXPECT_FALSE(move->IsActive());

  // The cast picks the Graphic overload, as Fade also takes a CanvasGroup. The result is an
  // inactive tween and not a null pointer, so it can still be asked about its state.
  TweenPtr none = Fade(static_cast<Graphic*>(nullptr), 1.f, 1.f);
  EXPECT_FALSE(none->IsActive());
  EXPECT_TRUE(world.log().Contains("null target"));
}

}  // namespace
}  // namespace fc::test
