// Victory and defeat: the fortune wheel's swing and segments, and the two reward popups over a
// started game (first free spin, collect, spin for an ad, retry, and their final actions).
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/ButtonAd.h"
#include "src/battle/hud/GemBox.h"
#include "src/data/ConfigGame.h"
#include "src/rewards/FortuneWheel.h"
#include "src/rewards/PopupDefeat.h"
#include "src/rewards/PopupVictory.h"
#include "src/shell/PopupAlert.h"
#include "src/util/MyFunc.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/TestWorld.h"

namespace game::test {
namespace {

// The wheel alone in an otherwise bare scene, with its arrow as a child object. No popup or save
// data takes part, so these tests cover only the angle arithmetic, the callbacks and the stop.
struct Wheel : ::testing::Test {
  void SetUp() override {
    world.OpenScene();
    auto* g = fc::GameObject::Create("Wheel");
    wheel = g->AddComponent<FortuneWheel>();
    wheel->arrow = fc::GameObject::Create("Arrow", g);
  }
  fc::test::TestWorld world;
  FortuneWheel* wheel = nullptr;
};

// A boundary angle belongs to the segment on its lower side, so the table is not symmetric: 10
// still gives 5 while -10 already gives 4, and 60 gives 3 while -60 gives 2. Both ends of the
// swing, 90 and -90, are inside a segment.
TEST_F(Wheel, SegmentsCoverTheSwingWithFiveAtTheCentre) {
  struct Case {
    float angle;
    int multiply;
  } cases[] = {{0.f, 5},   {10.f, 5}, {10.5f, 4}, {-10.f, 4}, {-30.f, 3}, {30.f, 4},
               {30.5f, 3}, {90.f, 2}, {-90.f, 2}, {-60.f, 2}, {60.f, 3}};
  for (const auto& c : cases) {
    auto s = wheel->GetResult(c.angle);
    ASSERT_TRUE(s) << c.angle;
    EXPECT_EQ(s->multiply, c.multiply) << c.angle;
  }
  // A step of 0.25 is exact in a float, so the loop lands on every boundary and on both ends
  // without drift. A gap between two neighbouring segments would show up here as an empty result.
  for (float a = -90.f; a <= 90.f; a += 0.25f) EXPECT_TRUE(wheel->GetResult(a)) << a;
  // Past the swing there is no segment, and with no rewards configured there is none even at the
  // centre. The result is then empty, so callers have to test it before they read the multiplier.
  EXPECT_FALSE(wheel->GetResult(120.f));
  wheel->rewards.clear();
  EXPECT_FALSE(wheel->GetResult(0.f));
}

// The swing is linear, 100 degrees a second: 0.45 s after the start at 90 the arrow is at 90 - 45
// = 45, where a cosine would still be near 64. It turns at -90 after 1.8 s and is back at 90 after
// 3.6 s.
TEST_F(Wheel, ArrowSwingsBetweenPlusAndMinusNinety) {
  struct Case {
    float t, angle;
  } cases[] = {{0.f, 90.f}, {0.45f, 45.f}, {0.9f, 0.f}, {1.8f, -90.f}, {2.7f, 0.f}, {3.6f, 90.f}};
  for (const auto& c : cases) EXPECT_NEAR(wheel->SwingAngle(c.t), c.angle, 1e-3) << c.t;
  world.Seconds(1);
  const float a = wheel->ArrowAngle();
  EXPECT_GE(a, -90.f);
  EXPECT_LE(a, 90.f);
}

// The two callbacks use different rules. OnX5 fires on each call whose angle is within ten
// degrees, both ends included, so -10 counts although its segment is a 4. OnValueChange fires when
// the segment differs from the previous one, compared by segment and not by multiplier.
TEST_F(Wheel, X5CallbackWithinTenDegreesAndValueChangesOnceASegment) {
  int x5 = 0;
  std::vector<int> changes;
  wheel->OnX5 = [&] { ++x5; };
  wheel->OnValueChange = [&](const FortuneWheelConfig* s) {
    changes.push_back(s ? s->multiply : 0);
  };
  for (float a : {10.f, -10.f, 0.f}) wheel->SetArrowAngle(a);
  EXPECT_EQ(x5, 3);
  wheel->SetArrowAngle(10.5f);
  wheel->SetArrowAngle(-10.5f);
  EXPECT_EQ(x5, 3);
  // The ×5 segment holds arrow angles in (-10, 10]; ±10.5 are two different ×4 segments.
  EXPECT_EQ(changes, (std::vector<int>{5, 4, 5, 4, 4}));
}

TEST_F(Wheel, StopFreezesTheArrowAndAnswersItsSegment) {
  world.Frames(3);
  wheel->SetArrowAngle(-30.f);
  // Set by hand, so that the check after Stop proves that Stop itself clears the flag.
  wheel->isSpining = true;
  wheel->SetEnabled(false);  // hold the arrow where it was put
  auto s = wheel->Stop();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->multiply, 3);  // the segment that contains 30
  EXPECT_FALSE(wheel->isSpining);
  EXPECT_TRUE(world.log().Contains("Stop wheel. Angle: -30. Result:"));
  // With the component running again the arrow could move, so the ten frames show that Stop holds
  // it and not the disabled component.
  wheel->SetEnabled(true);
  world.Frames(10);
  EXPECT_NEAR(wheel->ArrowAngle(), -30.f, 1e-3);
}

// The reward popups in a started game whose level scenes only record their loads.
struct Rewards : ::testing::Test {
  // GotoLevel counts from 1, so the run stands on level index 4, titled "Level 5". The two frames
  // let that load finish, and clearing the loads afterwards leaves each test with only the scenes
  // it caused itself.
  void SetUp() override {
    f = std::make_unique<FlowRun>(store);
    f->StartGame();
    ASSERT_NE(f->hud, nullptr);
    victory = f->Popups().PopupVictory.Get();
    defeat = f->Popups().PopupDefeat.Get();
    ASSERT_TRUE(victory && defeat);
    f->run.Data().UserData->SetGem(100);
    f->hud->GemBox->UpdateGemText();
    f->run.Main()->LevelSceneManager->GotoLevel(5);
    f->run.Frames(2);
    f->loads.clear();
  }
  UserData& User() { return *f->run.Data().UserData; }
  SaveGameData& Save() { return *f->run.Data().SaveGameData; }
  // Looks at the whole parent chain, so a button under a hidden parent counts as inactive too, as
  // does an unset reference.
  static bool Active(const fc::Ref<fc::Button>& b) {
    return b && b->gameObject()->activeInHierarchy();
  }

  fc::MemoryStore store;
  // Declared after the store it was built on, so it is destroyed first. The popup pointers below
  // are borrowed from this run and are valid only while it lives.
  std::unique_ptr<FlowRun> f;
  PopupVictory* victory = nullptr;
  PopupDefeat* defeat = nullptr;
};

// A fresh save has not used its free spin, so the popup offers the spin alone, without the ad icon
// or the collect button.
TEST_F(Rewards, FirstVictorySpinsForFreeAndAdvances) {
  victory->Show(false);
  f->run.Frames(1);
  ASSERT_TRUE(victory->IsShown());
  const int64_t gem = victory->GemEarn;
  EXPECT_GT(gem, 0);
  EXPECT_EQ(victory->gemEarnInLevelText->text, "+" + MyFunc::FormatMoney(gem));
  EXPECT_FALSE(Active(victory->skipButton));
  EXPECT_FALSE(victory->adIcon->activeInHierarchy());
  EXPECT_TRUE(victory->tutorial->activeInHierarchy());
  ASSERT_TRUE(Active(victory->moreGemButton));

  auto tap = f->run.Tap("PopupVictory_moreGemButton");
  ASSERT_TRUE(tap.value("ok", false)) << tap.dump();
  EXPECT_TRUE(Save().receiveFreeSpin);
  EXPECT_FALSE(Active(victory->moreGemButton));
  // Multiply is read after the tap, because the stopped wheel decides it. With 200 gems earned and
  // a 3, for instance, the balance goes from 100 to 700.
  const int64_t paid = gem * victory->Multiply;
  EXPECT_GE(victory->Multiply, 2);
  EXPECT_EQ(User().Gem(), 100);  // paid 1.5 s later
  f->run.Seconds(1.4);
  EXPECT_EQ(User().Gem(), 100);
  f->run.Seconds(0.2);
  EXPECT_EQ(User().Gem(), 100 + paid);
  f->run.Frames(1);
  EXPECT_EQ(User().CurrentLevel(), 5);
  EXPECT_EQ(f->loads, std::vector<std::string>{"LevelBase"});
  EXPECT_FALSE(victory->IsShown());
  EXPECT_EQ(f->hud->LevelTitle->text, "Level 6");
}

TEST_F(Rewards, LaterVictoryOffersCollectAndAnAdSpin) {
  Save().receiveFreeSpin = true;
  victory->Show(false);
  f->run.Frames(1);
  EXPECT_TRUE(Active(victory->skipButton));
  EXPECT_TRUE(victory->adIcon->activeInHierarchy());
  const int64_t gem = victory->GemEarn;

  // No rewarded ad is ready: the player hears so, nothing is paid, the buttons stay.
  ASSERT_TRUE(f->run.Tap("PopupVictory_moreGemButton").value("ok", false));
  EXPECT_TRUE(f->Shown("PopupAlert"));
  EXPECT_EQ(f->Popups().PopupAlert->DescText->text, PopupAlert::kAdsNotReady);
  EXPECT_FALSE(victory->fortuneWheel->isSpining);
  EXPECT_EQ(f->hud->buttonAdsTrigger.Get(),
            victory->moreGemButton->gameObject()->GetComponent<ButtonAd>());
  f->Popups().PopupAlert->Hide();
  // Longer than either payment delay, 1.5 s for a spin and 1 s for a collect, so a payment started
  // by the failed ad would have arrived by now.
  f->run.Seconds(2);
  EXPECT_EQ(User().Gem(), 100);
  EXPECT_TRUE(Active(victory->skipButton));
  EXPECT_TRUE(Active(victory->moreGemButton));

  ASSERT_TRUE(f->run.Tap("PopupVictory_skipButton").value("ok", false));
  EXPECT_FALSE(Active(victory->moreGemButton));  // no spin after collecting
  f->run.Seconds(0.9);
  EXPECT_EQ(User().Gem(), 100);
  // Collecting pays the plain amount, without the multiplier, between 0.9 s and 1.1 s after the
  // tap, and then moves on to level index 5.
  f->run.Seconds(0.2);
  EXPECT_EQ(User().Gem(), 100 + gem);
  EXPECT_EQ(User().CurrentLevel(), 5);
}

TEST_F(Rewards, WheelValueChangesRewriteTheAdAmount) {
  victory->Show(false);
  f->run.Frames(1);
  // Holds the arrow still, so that only the angles set here choose the segment. The text follows
  // within the same call, with no frame in between.
  victory->fortuneWheel->SetEnabled(false);
  victory->fortuneWheel->SetArrowAngle(0.f);
  EXPECT_EQ(victory->watchAdsGemText->text, MyFunc::FormatMoney(victory->GemEarn * 5));
  victory->fortuneWheel->SetArrowAngle(-75.f);
  EXPECT_EQ(victory->watchAdsGemText->text, MyFunc::FormatMoney(victory->GemEarn * 2));
}

TEST_F(Rewards, TheDialsNeedleTurnsWithTheArrowOverTheSegmentItSelects) {
  victory->Show(false);
  f->run.Frames(1);
  FortuneWheel* wheel = victory->fortuneWheel.Get();
  wheel->SetEnabled(false);
  auto* needle = fc::RectTransform::Of(wheel->arrow.Get());
  ASSERT_NE(needle, nullptr);
  const fc::Rect dial = fc::RectTransform::Of(wheel->gameObject())->WorldRect();
  // The segments by their multiplier, as drawn.
  std::vector<std::pair<int, fc::Image*>> segments;
  // "Segment_x" is nine characters long, so the character at index 9 is the multiplier:
  // "Segment_x5" gives 5. This reads a single digit only.
  for (auto* image : wheel->gameObject()->GetComponentsInChildren<fc::Image>())
    if (image->gameObject()->name().rfind("Segment_x", 0) == 0)
      segments.emplace_back(image->gameObject()->name()[9] - '0', image);
  ASSERT_EQ(segments.size(), wheel->rewards.size());
  // The angles stay clear of the boundaries at 10, 30 and 60 degrees on either side, where the
  // drawn edge and the rounding could disagree about the segment.
  for (float a : {88.f, 75.f, 40.f, 20.f, 0.f, -5.f, -25.f, -50.f, -89.f}) {
    wheel->SetArrowAngle(a);
    // The needle pivots at the dial's centre (the middle of its lower edge) and turns by a.
    EXPECT_NEAR(needle->worldPivot().x, dial.center().x, 0.01f) << a;
    EXPECT_NEAR(needle->worldPivot().y, dial.y, 0.01f) << a;
    EXPECT_NEAR(needle->worldRotation(), a, 0.01f) << a;
    // A point a little beyond the needle's tip lies on the segment the wheel answers.
    const fc::Vec2 beyond =
        needle->worldPivot() + fc::RotateDegrees({0.f, needle->rect().height + 40.f}, a);
    // Stays 0 when the point lies on no segment, which matches no multiplier and so fails the
    // comparison.
    int under = 0;
    for (auto& [multiply, image] : segments)
      if (image->OnArc(fc::RectTransform::Of(image->gameObject())->WorldRect(), beyond))
        under = multiply;
    EXPECT_EQ(under, wheel->GetResult(a)->multiply) << a;
  }
  // The spin button says what it does, above the amount.
  fc::Text* spin = nullptr;
  for (auto* t : victory->moreGemButton->gameObject()->GetComponentsInChildren<fc::Text>())
    if (t->gameObject()->name() == "SpinLabel") spin = t;
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->text, "SPIN");
}

// A boss victory pays but does not advance: the level index stays 4 and the normal scene loads.
// The closed offer is recorded by level number, index 4 plus 1, hence the 5.
TEST_F(Rewards, BossVictoryClosesTheOfferAndReplaysTheLevel) {
  Save().receiveFreeSpin = true;
  victory->Show(true);
  f->run.Frames(1);
  ASSERT_TRUE(f->run.Tap("PopupVictory_skipButton").value("ok", false));
  f->run.Seconds(1.2);
  EXPECT_EQ(Save().bossPopupClosed, std::vector<int32_t>{5});
  EXPECT_EQ(User().CurrentLevel(), 4);
  EXPECT_EQ(f->loads, std::vector<std::string>{"LevelBase"});
}

TEST_F(Rewards, NormalDefeatHasNoRetryAndReplays) {
  Save().receiveFreeSpin = true;
  defeat->Show(false);
  f->run.Frames(1);
  // Only a boss defeat offers the retry. Here collecting is the one way on: it pays, closes the
  // boss offer for level number 5 and loads the same level again.
  EXPECT_FALSE(Active(defeat->retryButton));
  EXPECT_TRUE(Active(defeat->skipButton));
  const int64_t gem = defeat->GemEarn;
  ASSERT_TRUE(f->run.Tap("PopupDefeat_skipButton").value("ok", false));
  f->run.Seconds(1.2);
  EXPECT_EQ(User().Gem(), 100 + gem);
  EXPECT_EQ(User().CurrentLevel(), 4);
  EXPECT_EQ(Save().bossPopupClosed, std::vector<int32_t>{5});
  EXPECT_EQ(f->loads, std::vector<std::string>{"LevelBase"});

  // A second defeat on the level does not grow the list.
  defeat->Show(false);
  f->run.Frames(1);
  ASSERT_TRUE(f->run.Tap("PopupDefeat_skipButton").value("ok", false));
  f->run.Seconds(1.2);
  EXPECT_EQ(Save().bossPopupClosed, std::vector<int32_t>{5});
}

TEST_F(Rewards, BossDefeatRetryPaysThenFightsTheBossAgain) {
  Save().receiveFreeSpin = true;
  defeat->Show(true);
  f->run.Frames(1);
  ASSERT_TRUE(Active(defeat->retryButton));
  const int64_t gem = defeat->GemEarn;
  ASSERT_TRUE(f->run.Tap("PopupDefeat_retryButton").value("ok", false));
  // Both buttons go at once, so nothing can be pressed a second time during the wait of about a
  // second before the payment.
  EXPECT_FALSE(Active(defeat->retryButton));
  EXPECT_FALSE(Active(defeat->skipButton));
  f->run.Seconds(0.9);
  EXPECT_EQ(User().Gem(), 100);
  f->run.Seconds(0.2);
  EXPECT_EQ(User().Gem(), 100 + gem);
  f->run.Frames(1);
  EXPECT_EQ(f->loads, std::vector<std::string>{"LevelBoss"});
  EXPECT_EQ(f->hud->LevelTitle->text, "LEVEL BOSS");
  // A retry leaves the boss offer open, unlike collecting, which would have added level number 5
  // to this list.
  EXPECT_TRUE(Save().bossPopupClosed.empty());
}

}  // namespace
}  // namespace game::test
