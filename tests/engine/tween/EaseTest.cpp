// The easing curves: exact ends for every curve, known midpoints, and the flash family's blinks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace fc {
namespace {

constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,
    Ease::OutCubic,    Ease::InOutCubic, Ease::InSine,     Ease::OutSine,      Ease::InOutSine,
    Ease::InBack,      Ease::OutBack,    Ease::InOutBack,  Ease::InBounce,     Ease::OutBounce,
    Ease::InOutBounce, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic, Ease::InExpo,
    Ease::OutExpo,     Ease::InOutExpo,  Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,
    Ease::Flash,       Ease::InFlash,    Ease::OutFlash,   Ease::InOutFlash,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (Ease e : kAll) {
    SCOPED_TRACE(EaseName(e));
    EXPECT_EQ(EaseValue(e, 0.0), 0.0);
    EXPECT_EQ(EaseValue(e, 1.0), 1.0);
    // Outside the range, and for nonsense, the ends hold.
    EXPECT_EQ(EaseValue(e, -0.5), 0.0);
    EXPECT_EQ(EaseValue(e, 1.5), 1.0);
    EXPECT_EQ(EaseValue(e, std::nan("")), 0.0);
    // Close to the ends the curves are close to them too (no jump at the last frame), except the
    // elastic ones, which still swing there. (Circ is steep at its ends: 1e-4 away is 0.014 off.)
    if (e != Ease::InElastic && e != Ease::OutElastic && e != Ease::InOutElastic) {
      EXPECT_NEAR(EaseValue(e, 1e-4), 0.0, 0.02);
      EXPECT_NEAR(EaseValue(e, 1.0 - 1e-4), 1.0, 0.02);
    }
  }
}

TEST(EaseTest, KnownMidpoints) {
  struct Case {
    Ease ease;
    double t;
    double expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5, 0.5},
      {Ease::InQuad, 0.5, 0.25},
      {Ease::OutQuad, 0.5, 0.75},
      {Ease::InOutQuad, 0.25, 0.125},
      {Ease::InOutQuad, 0.75, 0.875},
      {Ease::InCubic, 0.5, 0.125},
      {Ease::OutCubic, 0.5, 0.875},
      {Ease::InOutCubic, 0.5, 0.5},
      {Ease::InSine, 0.5, 1.0 - std::cos(M_PI / 4)},
      {Ease::OutSine, 0.5, std::sin(M_PI / 4)},
      {Ease::InOutSine, 0.5, 0.5},
      {Ease::InBack, 0.5, -0.0876975},  // dips below the start
      {Ease::OutBack, 0.5, 1.0876975},  // overshoots the end
      {Ease::InOutBack, 0.5, 0.5},
      {Ease::OutBounce, 0.5, 0.765625},
      {Ease::InBounce, 0.5, 0.234375},
      {Ease::InOutBounce, 0.5, 0.5},
      {Ease::OutElastic, 0.5, 1.015625},
      {Ease::InElastic, 0.5, -0.015625},
      {Ease::InExpo, 0.5, 0.03125},
      {Ease::OutExpo, 0.5, 0.96875},
      {Ease::InCirc, 0.5, 1.0 - std::sqrt(0.75)},
      {Ease::OutCirc, 0.5, std::sqrt(0.75)},
      {Ease::InOutCirc, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5);
  }
}

TEST(EaseTest, FlashBlinksBetweenStartAndEnd) {
  // Three half-waves: at the end after a third, back at the start after two thirds, then the end.
  EXPECT_NEAR(EaseValue(Ease::Flash, 1.0 / 3.0), 1.0, 1e-9);
  EXPECT_NEAR(EaseValue(Ease::Flash, 2.0 / 3.0), 0.0, 1e-9);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.5), 0.5, 1e-9);
  // InFlash runs on squared time: its first blink comes later; OutFlash's sooner.
  EXPECT_NEAR(EaseValue(Ease::InFlash, std::sqrt(1.0 / 3.0)), 1.0, 1e-9);
  EXPECT_NEAR(EaseValue(Ease::OutFlash, 1.0 - std::sqrt(2.0 / 3.0)), 1.0, 1e-9);
  EXPECT_NEAR(EaseValue(Ease::InOutFlash, 0.5), 0.5, 1e-9);
  // Never outside the two values.
  for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash})
    for (int i = 0; i <= 100; ++i) {
      double v = EaseValue(e, i / 100.0);
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, 1.0);
    }
}

}  // namespace
}  // namespace fc
