// The animated gem counter on a label: delay, the running value, the end text, a gone label.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "src/util/MyFunc.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

class TweenNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.OpenScene();
    label = fc::GameObject::Create("Gem")->AddComponent<fc::Text>();
    label->text = "before";
  }
  fc::test::TestWorld world;
  fc::Text* label = nullptr;
};

TEST_F(TweenNumberTest, WaitsHalfASecondThenCountsUpToTheEndText) {
  auto tween = MyFunc::TweenNumber(1000, 5000, label, "+", 1.f);
  ASSERT_NE(tween, nullptr);
  EXPECT_FLOAT_EQ(tween->Delay(), 0.5f);
  world.Frames(28);  // under the delay
  EXPECT_EQ(label->text, "before");
  world.Frames(32);  // half-way through the run
  EXPECT_EQ(label->text.rfind("+", 0), 0u);
  EXPECT_NE(label->text, "+1.0K");
  EXPECT_NE(label->text, "+5.0K");
  world.Frames(40);
  EXPECT_EQ(label->text, "+5.0K");
  EXPECT_TRUE(tween->IsComplete() || !tween->IsActive());
}

TEST_F(TweenNumberTest, ZeroDurationShowsTheEndAfterTheDelay) {
  MyFunc::TweenNumber(7, 123456, label, "", 0.f);
  world.Frames(20);
  EXPECT_EQ(label->text, "before");
  world.Frames(20);
  EXPECT_EQ(label->text, "123.4K");
}

TEST_F(TweenNumberTest, ALabelDestroyedMidwayStopsTheTweenAndANullLabelIsLogged) {
  auto tween = MyFunc::TweenNumber(0, 100, label, "", 2.f);
  world.Frames(40);
  fc::GameObject::Destroy(label->gameObject());
  world.Frames(200);  // would crash writing to a gone label
  EXPECT_FALSE(tween->IsPlaying());

  EXPECT_EQ(MyFunc::TweenNumber(0, 1, nullptr, "", 1.f), nullptr);
  EXPECT_TRUE(world.log().Contains("no label to animate"));
}

}  // namespace
}  // namespace game
