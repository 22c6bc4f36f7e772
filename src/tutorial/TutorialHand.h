// The pointing hand of the tutorials, an interface element over the screen: a tapping gesture at
// a point, or a drag gesture along a path of points, until it is hidden. HandPointHint is a
// stand-alone hint that bounces beside a control. Points are canvas pixels of the 1080 × 1920
// canvas (what RectTransform::worldPivot reads).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace fc {
class RectTransform;
}

namespace game {

class TutorialHand : public fc::Component {
 public:
  // The tap: 10 canvas pixels down and back over 0.5 s, with a small squeeze at the bottom.
  static constexpr float kTapTravel = 10.f;
  static constexpr float kTapTime = 0.5f;
  static constexpr float kTapSqueeze = 0.9f;
  // The drag: the whole path in 1.5 s, out-sine, from the first point again.
  static constexpr float kDragTime = 1.5f;

  // Taps below this height (canvas pixels from the bottom) are shown by the hand pointing down
  // from above, clear of the banner at the bottom of the screen.
  static constexpr float kLowEdge = 420.f;

  enum class Gesture { None, Tap, Drag };

  // What the hand points at, for scripts that follow it: the button's object name, or the board
  // cells of a drag (-1 when the gesture is not over cells).
  std::string targetName;
  int fromCell = -1;
  int toCell = -1;

  static bool PointsDown(fc::Vec2 tip) { return tip.y < kLowEdge; }

  void SuggestClickTarget(fc::Vec2 position) { SuggestClickTarget(position, PointsDown(position)); }
  void SuggestClickTarget(fc::Vec2 position, bool pointDown);
  void ShowTutorial(const std::vector<fc::Vec2>& points);
  void Hide();

  // None while the hand is hidden.
  Gesture gesture() const;
  const std::vector<fc::Vec2>& points() const { return _points; }
  // Where the fingertip is now.
  fc::Vec2 tip() const;

 private:
  void Stop();
  void Orient(bool down);
  fc::RectTransform* rect() const;

  Gesture _gesture = Gesture::None;
  std::vector<fc::Vec2> _points;
  fc::TweenPtr _tween;
};

// A hint that bounces beside a control: Show activates it and punches its hand child down and
// back forever; Hide deactivates it.
class HandPointHint : public fc::Component {
 public:
  static constexpr float kPunch = -30.f;
  static constexpr float kPunchTime = 1.f;
  static constexpr int kVibrato = 2;
  static constexpr float kElasticity = 0.5f;

  void Show();
  void Hide();

 protected:
  void Awake() override;

 private:
  fc::Ref<fc::GameObject> _transformHand;
  fc::TweenPtr _tween;
};

}  // namespace game
