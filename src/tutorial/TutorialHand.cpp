/*
 * Animates a pointing hand on the canvas by moving its pivot, which is set to the fingertip of the
 * current sprite, so a target position is where the finger lands. Starting a tap or a drag
 * activates the object, stops the previous motion and then runs an endless tween until the next
 * gesture or Hide. HandPointHint is a separate, simpler hint that bobs its first child in place.
 */
#include "src/tutorial/TutorialHand.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/art/textures/HandIcon.h"

namespace game {

namespace {

constexpr float kTwoPi = 6.28318531f;

// The point at share `t` (0..1) of the length of the straight-line path through `points`.
fc::Vec2 AlongPath(const std::vector<fc::Vec2>& points, float t) {
  if (points.empty()) return fc::Vec2(0.f);
  // For (0,0), (30,0), (30,10) the length is 40; t = 0.875 gives 35, of which the first leg uses
  // 30, leaving 5 of 10 on the second: (30,5).
  float total = 0.f;
  for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  // A single point or coinciding points have no length to share out.
  if (total <= 0.f) return points.front();
  float left = t * total;
  for (size_t i = 1; i < points.size(); ++i) {
    const float len = glm::length(points[i] - points[i - 1]);
    if (left <= len && len > 0.f) return points[i - 1] + (points[i] - points[i - 1]) * (left / len);
    left -= len;
  }
  // Reached when rounding leaves a remainder just past the last leg.
  return points.back();
}

}  // namespace

TutorialHand::Gesture TutorialHand::gesture() const {
  // An object switched off from elsewhere reports None even if _gesture still holds the last one.
  return gameObject()->activeSelf() ? _gesture : Gesture::None;
}

fc::RectTransform* TutorialHand::rect() const { return fc::RectTransform::Of(gameObject()); }

fc::Vec2 TutorialHand::tip() const {
  auto* rt = rect();
  return rt ? rt->worldPivot() : fc::Vec2(0.f);
}

void TutorialHand::Stop() {
  if (_tween) _tween->Kill();
  _tween.reset();
  fc::KillTweensOf(gameObject());
  // A tap stopped midway leaves the hand squeezed, so the scale is put back before the next
  // gesture.
  gameObject()->transform().SetLocalScale(fc::Vec3(1.f));
}

// Sprite and pivot change together, or the drawn fingertip would no longer sit on the target. This
// is done before SetWorldPivot, which places the current pivot.
void TutorialHand::Orient(bool down) {
  if (auto* image = gameObject()->GetComponent<fc::Image>())
    image->sprite = down ? art::kHandDownIcon : art::kHandIcon;
  if (auto* rt = rect()) rt->pivot = down ? art::kHandDownTip : art::kHandTip;
}

void TutorialHand::SuggestClickTarget(fc::Vec2 position, bool pointDown) {
  gameObject()->SetActive(true);
  Stop();
  Orient(pointDown);
  _gesture = Gesture::Tap;
  _points = {position};
  fc::RectTransform* rt = rect();
  if (!rt) return;
  rt->SetWorldPivot(position);
  fc::Ref<fc::RectTransform> ref(rt);
  fc::GameObject* g = gameObject();
  // Down and back, linear, forever: one loop goes down, the next comes back.
  _tween = fc::TweenValue(0.f, 1.f, kTapTime, [ref, g, position](float t) {
    // Also covers `g`, a plain pointer to the object that carries this rect.
    if (!ref) return;
    ref->SetWorldPivot(position - fc::Vec2(0.f, kTapTravel * t));
    const float s = 1.f + (kTapSqueeze - 1.f) * t;
    g->transform().SetLocalScale(fc::Vec3(s, s, 1.f));
  });
  _tween->SetTarget(rt).SetEase(fc::Ease::Linear).SetLoops(-1, fc::LoopType::Yoyo);
}

void TutorialHand::ShowTutorial(const std::vector<fc::Vec2>& points) {
  gameObject()->SetActive(true);
  Stop();
  _gesture = Gesture::Drag;
  _points = points;
  Orient(false);
  fc::RectTransform* rt = rect();
  if (!rt || points.empty()) return;
  rt->SetWorldPivot(points.front());
  fc::Ref<fc::RectTransform> ref(rt);
  // The path is captured by copy, so the caller's vector need not outlive the call. Restart jumps
  // back to the first point, so the drag is shown in one direction only.
  _tween = fc::TweenValue(0.f, 1.f, kDragTime, [ref, points](float t) {
    if (ref) ref->SetWorldPivot(AlongPath(points, t));
  });
  _tween->SetTarget(rt).SetEase(fc::Ease::OutSine).SetLoops(-1, fc::LoopType::Restart);
}

void TutorialHand::Hide() {
  Stop();
  _gesture = Gesture::None;
  targetName.clear();
  // -1 stands for no cell.
  fromCell = toCell = -1;
  gameObject()->SetActive(false);
}

void HandPointHint::Awake() {
  // Without a child there is nothing to bob, and Show merely activates the object.
  if (gameObject()->childCount() > 0) _transformHand = gameObject()->GetChild(0);
}

void HandPointHint::Show() {
  gameObject()->SetActive(true);
  if (_tween) _tween->Kill();
  fc::RectTransform* hand = _transformHand ? fc::RectTransform::Of(_transformHand.Get()) : nullptr;
  if (!hand) return;
  // Recentres a hand whose earlier punch was cut off mid-swing.
  hand->anchoredPosition = fc::Vec2(0.f);
  fc::Ref<fc::RectTransform> ref(hand);
  // A position punch of (0, -30) with 2 vibrations and elasticity 0.5, played forever: the
  // offset at progress t is punch × (1 − t) × sin(2π · vibrato · t), its back swings scaled.
  _tween = fc::TweenValue(0.f, 1.f, kPunchTime, [ref](float t) {
    if (!ref) return;
    // At t = 0.125 the sine is 1 and the wave 0.875, an offset of -26.25; at t = 0.375 it is
    // -0.625, halved to -0.3125, or +9.375. The wave is zero at both ends, so the loop restarts
    // without a jump.
    float wave = (1.f - t) * std::sin(kTwoPi * static_cast<float>(kVibrato) * t);
    if (wave < 0.f) wave *= kElasticity;
    ref->anchoredPosition = fc::Vec2(0.f, kPunch * wave);
  });
  _tween->SetTarget(hand).SetEase(fc::Ease::Linear).SetLoops(-1, fc::LoopType::Restart);
}

void HandPointHint::Hide() {
  if (_tween) _tween->Kill();
  _tween.reset();
  gameObject()->SetActive(false);
}

}  // namespace game
