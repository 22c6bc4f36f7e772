/*
 * Checks how ButtonAd locks its button while an ad loads and gives it back afterwards, with and
 * without an animator. Make builds a wired button, and the tests then move it through SetLoading,
 * the immediate LoadDone or the delayed SetLoadDone. The loading flag, the button's interactable
 * and the animator's Loading parameter are expected to change together. Hiding the object during
 * the delay is the delicate case, and enabling it again has to restore the idle state.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/Button.h"
#include "src/ads/ButtonAd.h"
#include "tests/game/ads/AdsFixture.h"

namespace game::test {
namespace {

class ButtonAdTest : public AdsTest {
 protected:
  // A button with its ButtonAd, and an animator with the two parameters when asked.
  ButtonAd* Make(bool withAnimator, bool pingPong = false) {
    fc::GameObject* g = fc::GameObject::Create("BuyByAd");
    button_ = g->AddComponent<fc::Button>();
    // Cleared on each call, so a pass without an animator does not go on checking the one from the
    // pass before.
    animator_ = nullptr;
    if (withAnimator) {
      auto controller = std::make_shared<fc::AnimatorController>("ButtonAd");
      controller->AddBool("Loading").AddBool("PingPong");
      controller->AddState("Idle");
      animator_ = g->AddComponent<fc::Animator>();
      animator_->SetController(controller);
    }
    // Disabled while wired, as a scene builder does, so OnEnable sees the wiring.
    g->SetActive(false);
    auto* ad = g->AddComponent<ButtonAd>();
    ad->button = button_;
    ad->isPingPong = pingPong;
    ad->SetAnimator(animator_);
    g->SetActive(true);
    return ad;
  }

  fc::Button* button_ = nullptr;
  fc::Animator* animator_ = nullptr;
};

TEST_F(ButtonAdTest, LoadingTurnsTheButtonOffAndLoadDoneBackOnWithOrWithoutAnAnimator) {
  for (bool withAnimator : {true, false}) {
    SCOPED_TRACE(withAnimator ? "with an animator" : "without an animator");
    // Without this the second pass could match the log lines of the first.
    world_.log().Clear();
    ButtonAd* ad = Make(withAnimator);
    ad->SetLoading();
    // The two words are the loading state before and after the call: False True here, True False
    // when loading ends, and False False for a LoadDone on an idle button.
    EXPECT_TRUE(world_.log().Contains("Set Loading: False True"));
    EXPECT_TRUE(ad->isLoading());
    EXPECT_FALSE(button_->interactable);
    if (animator_) {
      EXPECT_TRUE(animator_->GetBool("Loading"));
    }
    ad->LoadDone();
    EXPECT_TRUE(world_.log().Contains("Set Load Done: True False"));
    EXPECT_FALSE(ad->isLoading());
    EXPECT_TRUE(button_->interactable);
    if (animator_) {
      EXPECT_FALSE(animator_->GetBool("Loading"));
    }
  }
}

TEST_F(ButtonAdTest, LoadDoneOnAnIdleButtonOnlyLogs) {
  ButtonAd* ad = Make(true);
  button_->interactable = false;  // turned off by someone else
  ad->LoadDone();
  EXPECT_TRUE(world_.log().Contains("Set Load Done: False False"));
  // LoadDone enables the button only when it ends a loading state, so it does not undo a lock set
  // by other code.
  EXPECT_FALSE(button_->interactable);
  EXPECT_FALSE(animator_->GetBool("Loading"));
}

TEST_F(ButtonAdTest, SetLoadDoneReturnsTheButtonAQuarterSecondLater) {
  ButtonAd* ad = Make(false);
  ad->SetLoading();
  ad->SetLoadDone();
  // A quarter second is 15 frames at 60 per second: after 14 the button is still locked, and the
  // next one releases it.
  world_.Frames(14);
  EXPECT_TRUE(ad->isLoading());
  EXPECT_FALSE(button_->interactable);
  world_.Frames(1);
  EXPECT_FALSE(ad->isLoading());
  EXPECT_TRUE(button_->interactable);
}

TEST_F(ButtonAdTest, SetLoadDoneOnAHiddenButtonDoesNothingAndShowingItMakesItIdle) {
  ButtonAd* ad = Make(true, /*pingPong=*/true);
  EXPECT_TRUE(animator_->GetBool("PingPong"));
  ad->SetLoading();
  ad->gameObject()->SetActive(false);
  // The object is inactive, so no delayed release is started, and the loading state is still there
  // a second later.
  ad->SetLoadDone();
  world_.Seconds(1);
  EXPECT_TRUE(ad->isLoading());
  // Cleared by hand, so a true value further down can only come from enabling the object, which
  // writes isPingPong to the animator again.
  animator_->SetBool("PingPong", false);
  ad->gameObject()->SetActive(true);
  EXPECT_FALSE(ad->isLoading());
  EXPECT_TRUE(animator_->GetBool("PingPong"));
  EXPECT_TRUE(button_->interactable);
  EXPECT_FALSE(animator_->GetBool("Loading"));
}

TEST_F(ButtonAdTest, HiddenWhileItsLoadDoneWaitsItComesBackIdle) {
  // The ad is not ready: loading, then the quarter-second load-done; the popup closes before it.
  for (bool withAnimator : {true, false}) {
    SCOPED_TRACE(withAnimator ? "with an animator" : "without an animator");
    ButtonAd* ad = Make(withAnimator);
    ad->SetLoading();
    ad->SetLoadDone();
    // Five of the 15 frames have passed when the object is hidden, so the release is still
    // pending.
    world_.Frames(5);
    ad->gameObject()->SetActive(false);
    world_.Seconds(1);
    ad->gameObject()->SetActive(true);
    EXPECT_FALSE(ad->isLoading());
    EXPECT_TRUE(button_->interactable);
    if (animator_) {
      EXPECT_FALSE(animator_->GetBool("Loading"));
    }
    // and it works again: the next loading and load-done run their course.
    ad->SetLoading();
    EXPECT_FALSE(button_->interactable);
    ad->SetLoadDone();
    // 0.3 s is 18 frames, enough for the 15-frame wait. The interrupted wait from the first round
    // must not block this one.
    world_.Seconds(0.3);
    EXPECT_TRUE(button_->interactable);
  }
}

}  // namespace
}  // namespace game::test
